# The GUI and OpenGL tests (ctest -L gui) on the Mesa renderers besides the
# system's llvmpipe, which the normal suite draws on and whose pictures the
# pixel-exact checks hold for: softpipe, zink over lavapipe, and llvmpipe
# of the newest Mesa of Debian 12's backports (tools/mesa_backports.sh).
# Each renderer's tests run with the cures that renderer gets by default;
# elsewhere than the system's llvmpipe pictures are held to the picture
# rule. Sourced by tools/test.sh.
#
#   ov_renderer_runs BUILD_DIR   (a normal build with the benchmarks)

# softpipe draws a frame eight to twenty times slower than llvmpipe: the
# whole label took 338 s with the machine loaded, so it runs the tests of
# the drawing and its pictures (scene, lists, cures, the example model and
# runs with every diagram, the loading views), not the widget behaviour
# (menus, dialogs, windows, mouse, status bar) that no driver changes.
ov_softpipe_tests='^(DriverCures|EdgeLines|QuadLines|SceneViewTest|ListBatches|PolygonRun|FaceStaging|OutlinedLayers|GlErrors|CameraTest|ExampleModelTest|PicturePinTest|LoadTest|GridDisplayTest|ListNamesTest|ExampleRunTest|InputModelTest)\.'
# Faults of zink of Mesa 22.3.6 over lavapipe that no cure mends yet: with
# every cure off (the two tests of the plain path) its lists are compiled,
# which in zink of 22.3.6 read freed memory (CGlDriver's listsDrawnDirectly).
# Its line-mode quads and polygons, which show the inner edges of the
# triangles it cuts them into, are all drawn as lines (outlinesAsLines).
# bench/README.md "Drivers" has the figures.
ov_zink_known='^(DriverCures\.TheSceneWithAndWithoutCuresAgreesWithinAnEdgeBand|DriverCures\.ThePlainPathAtTenThousandElementsHoldsThePictureRule)$'

# Runs ctest -L gui in BUILD_DIR under the environment given (with the
# ctest options in OV_CTEST_SELECT), after checking with
# ov_gl_driver_memory --driver (of OV_CHECK_BUILD, else BUILD_DIR) that the
# renderer is the one meant: its report line must hold WANT.
ov_renderer_run() {
  local dir=$1 name=$2 want=$3; shift 3
  local line
  line=$(env "$@" xvfb-run -a -s "$xvfb_args" "${OV_CHECK_BUILD:-$dir}/bench/ov_gl_driver_memory" --driver 2>/dev/null | grep '^OpenGL:')
  echo "== $name: ${line:-no OpenGL context}"
  case "$line" in
    *"$want"*) ;;
    *) echo "== $name: the renderer is not the one meant ($want)"; return 1 ;;
  esac
  local start=$SECONDS
  # shellcheck disable=SC2086
  env "$@" xvfb-run -a -s "$xvfb_args" ctest --test-dir "$dir" -L gui -j "$jobs" --output-on-failure --timeout 300 \
    ${OV_CTEST_SELECT:-}
  local rc=$?
  echo "== $name: $((SECONDS - start)) s"
  return $rc
}

ov_renderer_runs() {
  local dir=$1 status=0
  OV_CTEST_SELECT="-R $ov_softpipe_tests" ov_renderer_run "$dir" softpipe "OpenGL: softpipe," \
    GALLIUM_DRIVER=softpipe || status=1
  OV_CTEST_SELECT="-E $ov_zink_known" ov_renderer_run "$dir" "zink over lavapipe" "OpenGL: zink (" \
    LIBGL_ALWAYS_SOFTWARE=1 MESA_LOADER_DRIVER_OVERRIDE=zink || status=1
  local libs
  if libs=$(tools/mesa_backports.sh "$dir/mesa-backports"); then
    # The package's version without its Debian part: 25.0.7-2~bpo12+1 names Mesa 25.0.7.
    local version
    version=$(sed 's/-.*//' "$dir/mesa-backports/unpacked")
    ov_renderer_run "$dir" "llvmpipe of the backports' Mesa" "Mesa $version" \
      LD_LIBRARY_PATH="$libs" LIBGL_DRIVERS_PATH="$libs/dri" || status=1
  else
    echo "== llvmpipe of the backports' Mesa: SKIPPED, its packages could not be fetched"
  fi
  return $status
}

# The tests that compile and call lists, from the sanitizer build on zink of
# the system's Mesa: zink of 22.3.6 reads freed memory once a few lists are
# compiled and called, which a normal build shows only now and then and
# AddressSanitizer every time, so that drawing its lists directly cannot
# silently stop.
#
#   ov_zink_sanitized SANITIZER_BUILD NORMAL_BUILD
ov_zink_sanitized() {
  OV_CHECK_BUILD=$2 OV_CTEST_SELECT="-R ^(ExampleModelTest|ListNamesTest|ExampleRunTest)\\." \
    ov_renderer_run "$1" "zink over lavapipe, sanitizers" "OpenGL: zink (" \
    LIBGL_ALWAYS_SOFTWARE=1 MESA_LOADER_DRIVER_OVERRIDE=zink
}
