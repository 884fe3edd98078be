#!/usr/bin/env bash
# The Wine rig's start of its X server (scripts/wine-rig, _rig_start_x)
# against a stand-in Xvfb that answers as told: the display number in one
# write or in two, silence, an early death; one retry, the cause of each
# failure on standard error, no server left running.
#
#   wine_rig_x_cases.sh SOURCE_DIR WORK_DIR
set -uo pipefail
if (($# != 2)); then
  echo "usage: $0 SOURCE_DIR WORK_DIR" >&2
  exit 2
fi
src=$1 work=$2
rm -rf -- "$work"
mkdir -p -- "$work/bin" || exit 1

# The stand-in: the n-th start does the n-th word of FAKE_X_PLAN.
cat >"$work/bin/Xvfb" <<'FAKE'
#!/usr/bin/env bash
n=$(($(cat "$FAKE_X_DIR/starts" 2>/dev/null || echo 0) + 1))
echo "$n" >"$FAKE_X_DIR/starts"
echo "$$" >>"$FAKE_X_DIR/pids"
read -r -a plan <<<"$FAKE_X_PLAN"
case ${plan[n - 1]:-die} in
  whole) printf '57\n' >&3 ;;
  split) printf '57' >&3; sleep 0.3; printf '\n' >&3 ;;
  silent) echo "fake: loading the keymap" >&2 ;;
  die) echo "fake: no screens found" >&2; exit 1 ;;
esac
exec sleep 600
FAKE
chmod +x "$work/bin/Xvfb"

# name | plan | status | display | starts | text that stderr must hold ("" none)
cases=(
  "one write|whole|0|:57|1|"
  "number and newline in two writes|split|0|:57|1|"
  "silent, then up|silent whole|0|:57|2|did not report a display within 1 s (state "
  "silent: its output shown|silent whole|0|:57|2|fake: loading the keymap"
  "dies, then up|die split|0|:57|2|Xvfb exited with status 1"
  "dies: its output shown|die whole|0|:57|2|fake: no screens found"
  "silent twice|silent silent|1||2|starting Xvfb once more"
  "dies twice|die die|1||2|fake: no screens found"
)

failed=0
for row in "${cases[@]}"; do
  IFS='|' read -r name plan want_rc want_display want_starts want_text <<<"$row"
  dir=$work/case
  rm -rf -- "$dir"
  mkdir -p -- "$dir/state"
  out=$(
    export PATH=$work/bin:$PATH FAKE_X_DIR=$dir FAKE_X_PLAN=$plan RIG_X_TIMEOUT=1 RIG_TIMEOUT=5
    # shellcheck source=../../scripts/wine-rig
    . "$src/scripts/wine-rig"
    _RIG_STATE=$dir/state
    unset DISPLAY
    _rig_start_x 2>"$dir/stderr"
    rc=$?
    echo "$rc ${DISPLAY:-}"
    if [[ -n $_RIG_XVFB_PID ]]; then
      _rig_end_pid "$_RIG_XVFB_PID" Xvfb
    fi
  )
  read -r rc display <<<"$out"
  problems=()
  [[ $rc == "$want_rc" ]] || problems+=("status $rc, not $want_rc")
  [[ $display == "$want_display" ]] || problems+=("display '$display', not '$want_display'")
  starts=$(cat "$dir/starts" 2>/dev/null || echo 0)
  [[ $starts == "$want_starts" ]] || problems+=("$starts starts, not $want_starts")
  if [[ -n $want_text ]] && ! grep -qF -- "$want_text" "$dir/stderr"; then
    problems+=("no '$want_text' on standard error")
  fi
  if ((want_rc == 0)) && ((want_starts == 1)) && [[ -s $dir/stderr ]]; then
    problems+=("a message although the first start worked")
  fi
  while read -r pid; do
    if kill -0 "$pid" 2>/dev/null; then
      problems+=("the stand-in (PID $pid) still runs")
      kill -KILL "$pid" 2>/dev/null
    fi
  done <"$dir/pids"
  if ((${#problems[@]})); then
    failed=1
    echo "FAIL: $name: ${problems[*]}"
    sed 's/^/  | /' "$dir/stderr"
  else
    echo "ok: $name"
  fi
done
exit "$failed"
