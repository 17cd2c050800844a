#!/usr/bin/env bash
# deb-smoke.sh <zhuqiaobao_*.deb> [screenshot.png]: installs the package with
# dpkg, starts the program from its menu entry's command in a virtual screen
# with a fresh home, expects the create-book dialog and the program folder in
# the user's data folder, removes the package and expects the user's data to
# stay. Exit 77 (skipped) without a package, without root or without Xvfb.
set -euo pipefail
deb=${1:-}
shot=${2:-/tmp/zqb-deb-smoke.png}
skip() { echo "skipped: $*"; exit 77; }
[ -n "$deb" ] && [ -f "$deb" ] || skip "no package ${deb:-given} (scripts/package builds it)"
[ "$(id -u)" -eq 0 ] || skip "dpkg -i needs root"
command -v xvfb-run >/dev/null || skip "no xvfb-run"
deb=$(realpath "$deb")

# One installation at a time on this machine.
exec 9>/tmp/zqb-deb-smoke.lock
flock 9
dpkg-query -W -f='${Status}' zhuqiaobao 2>/dev/null | grep -q 'install ok installed' &&
  skip "zhuqiaobao is installed on this machine already; not touching it"

fail() { echo "FAIL: $*" >&2; exit 1; }
home=$(mktemp -d)
installed=
# A failed run removes the package too; the machine is left as found.
trap '[ -z "$installed" ] || dpkg -r zhuqiaobao >/dev/null 2>&1 || true; rm -rf "$home"' EXIT
user="$home/.local/share/zhuqiaobao"
app=/usr/share/applications/example.zhuqiaobao.Account.desktop

installed=1
dpkg -i "$deb" || DEBIAN_FRONTEND=noninteractive apt-get install -f -y -q --no-install-recommends
dpkg-query -W -f='${Status}\n' zhuqiaobao | grep -q 'install ok installed' || fail "package not installed"
[ -f "$app" ] || fail "no menu entry $app"
desktop-file-validate "$app"
# The command of the menu entry, without its field codes.
command=$(sed -n 's/^Exec=//p' "$app" | head -n 1 | sed 's/ *%[a-zA-Z]//g')
echo "menu entry starts: $command"

start() {
  mkdir -p -m 700 "$home/run"
  env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$home" XDG_RUNTIME_DIR="$home/run" LANG=C.UTF-8 QT_QPA_PLATFORM=xcb \
    ZQB_AUTOTEST_QUIT_MS=10000 ZQB_AUTOTEST_HOLD=1 \
    xvfb-run -a -s "-screen 0 1280x800x24" \
    sh -c "sleep 5 | $command & sleep 4; import -window root '$1'; wait \$!"
}
out=$(start "$shot")
echo "$out"
grep -q '^TfrmNewBook 新建账簿$' <<<"$out" || fail "the create-book dialog did not show"
echo "screenshot: $shot"
for f in Data/db.zqk Music/1.mp3; do [ -f "$user/$f" ] || fail "missing $user/$f"; done
for d in Backup Update; do [ -d "$user/$d" ] || fail "missing $user/$d/"; done
cmp -s "$user/Music/1.mp3" /usr/share/zhuqiaobao/Music/1.mp3 || fail "the sound differs from the shipped one"
# Nothing was written beside the program files.
extra=$(comm -13 <(dpkg -L zhuqiaobao | grep '^/usr/lib/zhuqiaobao/' | sort) \
                 <(find /usr/lib/zhuqiaobao -mindepth 1 | sort))
[ -z "$extra" ] || fail "written into the program files: $extra"

# The second start keeps the database of the first.
before=$(sha256sum "$user/Data/db.zqk")
start "$home/second.png" >/dev/null
[ "$(sha256sum "$user/Data/db.zqk")" = "$before" ] || fail "the second start replaced the database"

dpkg -r zhuqiaobao
installed=
[ ! -e /usr/lib/zhuqiaobao ] && [ ! -e /usr/bin/zhuqiaobao ] && [ ! -e "$app" ] || fail "files left after dpkg -r"
[ -f "$user/Data/db.zqk" ] && [ -d "$user/Backup" ] || fail "dpkg -r took the user's data"
echo "installed, started into the create-book dialog, removed; the user's data stayed"
