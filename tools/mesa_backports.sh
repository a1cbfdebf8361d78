#!/usr/bin/env bash
# Fetches the newest Mesa of Debian 12's backports into a folder of its own,
# for running the suite on a second Mesa: nothing is installed, the system's
# Mesa and apt configuration are left alone (a private sources list, state
# and cache under the folder; the packages unpacked with dpkg -x).
#
#   tools/mesa_backports.sh DIR
#
# On success prints the folder of the unpacked libraries (use it as
# LD_LIBRARY_PATH, and its dri/ as LIBGL_DRIVERS_PATH) and exits 0; exits 1
# with a line on standard error when it cannot fetch them (no network).
# A second run reuses what the first unpacked.
set -uo pipefail

dir=${1:?usage: tools/mesa_backports.sh DIR}
mkdir -p "$dir" || exit 1
dir=$(cd "$dir" && pwd)
libs="$dir/root/usr/lib/x86_64-linux-gnu"
if [ -f "$dir/unpacked" ] && [ -e "$libs/dri/swrast_dri.so" ]; then
  echo "$libs"
  exit 0
fi

apt_dir="$dir/apt"
rm -rf "$apt_dir" "$dir/debs" "$dir/root" "$dir/unpacked"
mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$dir/debs" "$dir/root"
echo "deb http://deb.debian.org/debian bookworm-backports main" >"$apt_dir/sources.list"
cat >"$apt_dir/apt.conf" <<EOF
Dir::Etc::SourceList "$apt_dir/sources.list";
Dir::Etc::SourceParts "$apt_dir/parts";
Dir::State "$apt_dir";
Dir::State::Lists "$apt_dir/lists";
Dir::State::status "/var/lib/dpkg/status";
Dir::Cache "$apt_dir/cache";
APT::Sandbox::User "root";
EOF
export APT_CONFIG="$apt_dir/apt.conf"

if ! apt-get update -qq >"$dir/apt.log" 2>&1; then
  echo "mesa_backports: cannot read the backports' package list (see $dir/apt.log)" >&2
  exit 1
fi

# The GLX vendor library and the drivers, and whatever of their
# dependencies the backports carry newer than the system (libdrm,
# libgallium); the rest (LLVM, X libraries) is the system's.
bpo() { apt-cache policy "$1" 2>/dev/null | awk '/Candidate:/ { print $2 }' | grep -q bpo; }
wanted="libglx-mesa0 libgl1-mesa-dri"
for p in $(apt-cache depends --recurse --no-recommends --no-suggests --no-conflicts --no-breaks \
             --no-replaces --no-enhances libglx-mesa0 libgl1-mesa-dri 2>/dev/null | grep -v '^ ' | sort -u); do
  case " $wanted " in *" $p "*) continue ;; esac
  bpo "$p" && wanted="$wanted $p"
done
if ! (cd "$dir/debs" && apt-get download $wanted >>"$dir/apt.log" 2>&1); then
  echo "mesa_backports: cannot download $wanted (see $dir/apt.log)" >&2
  exit 1
fi
for deb in "$dir"/debs/*.deb; do dpkg -x "$deb" "$dir/root" || exit 1; done
if [ ! -e "$libs/dri/swrast_dri.so" ]; then
  echo "mesa_backports: the packages hold no software driver" >&2
  exit 1
fi
apt-cache policy libglx-mesa0 | awk '/Candidate:/ { print $2 }' >"$dir/unpacked"
echo "$libs"
