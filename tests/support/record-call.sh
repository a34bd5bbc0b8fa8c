#!/bin/sh
# Stands in for a user's dialling program. Records its arguments, each ended
# by a NUL, in "$ZVM97_RECORD", and whether the descriptor "$ZVM97_LEAK_FD"
# reached it in "$ZVM97_RECORD.fd". Then, by "$ZVM97_MODE":
#   exit      ends at once (the far end hangs up);
#   stubborn  ignores SIGTERM and runs until killed;
#   anything else runs until SIGTERM, which it records in "$ZVM97_RECORD.end".
printf '%s\0' "$@" > "$ZVM97_RECORD"
if [ -n "$ZVM97_LEAK_FD" ] && [ -e "/proc/$$/fd/$ZVM97_LEAK_FD" ]; then
    echo inherited > "$ZVM97_RECORD.fd"
else
    echo closed > "$ZVM97_RECORD.fd"
fi
case "$ZVM97_MODE" in
exit) exit 0 ;;
stubborn) trap '' TERM ;;
*) trap '{ echo terminated > "$ZVM97_RECORD.end"; } 2>/dev/null; exit 0' TERM ;;
esac
while :; do
    sleep 0.05
done
