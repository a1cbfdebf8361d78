#!/bin/sh
# The launcher on a stand-in server that ignores the first SIGTERM, as Xvfb
# does when the signal lands just as it goes to sleep: the command gets the
# server's display, and the launcher still ends the server and returns the
# command's status.
#
#   own_display_test.sh OV_OWN_DISPLAY
set -u
launcher=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/Xvfb" <<'SERVER'
#!/bin/sh
echo 97 >&3
exec 3>&-
n=0
trap 'n=$((n + 1)); [ "$n" -ge 2 ] && exit 0' TERM
while :; do sleep 1 & wait $!; done
SERVER
chmod +x "$dir/Xvfb"
PATH="$dir:$PATH" timeout -s KILL 120 "$launcher" sh -c 'test "$DISPLAY" = :97 && exit 3'
rc=$?
if [ "$rc" -ne 3 ]; then
  echo "the launcher ended with $rc, not the command's 3 (137: killed after 120 s, the server never ended)"
  exit 1
fi
