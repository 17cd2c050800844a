#!/bin/sh
# Prints the folder given when it is a tmpfs this user can write and run a
# program from; prints nothing otherwise.
dir=${1:-/dev/shm}
[ -d "$dir" ] || exit 0
[ "$(stat -f -c %T "$dir" 2>/dev/null)" = tmpfs ] || exit 0
probe=$(mktemp "$dir/zqb-probe-XXXXXX" 2>/dev/null) || exit 0
printf '#!/bin/sh\nexit 0\n' > "$probe" && chmod 700 "$probe" && "$probe" && echo "$dir"
rm -f "$probe"
