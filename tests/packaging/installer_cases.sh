#!/usr/bin/env bash
# Silent install, upgrade and uninstall of the Windows installer under Wine.
#
#   installer_cases.sh SOURCE_DIR INSTALLER STAGE_DIR RIG_DIR VERSION DRIVER
#
# STAGE_DIR holds the programs and the guide as the installer ships them
# (qdw.exe, qd.exe, guide.txt); DRIVER is qdw_driver.exe, which starts the
# desktop program and waits for its window and its end.
# The cases run in a Wine prefix of their own in RIG_DIR (made by
# scripts/wine-rig, kept between runs), because they change machine-wide
# state -- Program Files, HKEY_CLASSES_ROOT, the Start menu, the PATH --
# that other tests of the server use at the same time.  Every case is
# checked against a snapshot of the registry, of drive C and of the PATH
# taken before the first install: after each uninstall, nothing may be left
# that was not there before.  Setup and uninstaller also run while the
# desktop program shows its window, while the server a client started is
# still up, and while a #qdw.exe runs that they cannot close (it shows the
# box of /RegServer): the first two are closed or waited for, the last
# stops them with status 3 before anything is changed.
set -uo pipefail
# One collation for sort, comm and the file list.
export LC_ALL=C

if (($# != 6)); then
  echo "usage: $0 SOURCE_DIR INSTALLER STAGE_DIR RIG_DIR VERSION DRIVER" >&2
  exit 2
fi
src=$1 installer=$2 stage=$3 rig_dir=$4 version=$5 driver=$6

product="Qalimo Diagnostics"
default_dir_w='C:\Program Files\Qalimo Diagnostics'
other_dir_w='C:\Qalimo Old'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QalimoDiagnostics'
environment_key='HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\Environment'
menu_folder_u='ProgramData/Microsoft/Windows/Start Menu/Programs/Qalimo Diagnostics'
# The Start-menu folder: each shortcut and what it opens in the install folder.
declare -A shortcuts=(
  ['Qalimo Diagnostics.lnk']='#qdw.exe'
  ['Guide.lnk']='guide.txt'
  ['Examples.lnk']='examples'
  ['Uninstall.lnk']='uninstall.exe'
)
# A build with the web page has its shortcut in the folder too.
if [[ -d $stage/web ]]; then
  shortcuts['Qalimo Diagnostics web page.lnk']='web\index.html'
fi
work_w='C:\qdtest'
logs=(v34-timestamped.log v90-plain.log)
# The setup and the uninstaller wait up to 20 s for a running server to end
# (it ends by itself ~6 s after its last client); one that outlives this
# failed.  The same bound for the other waits here.
uninstall_deadline_s=60

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
pass() { echo "ok - $*"; }
check() { # check DESCRIPTION COMMAND...
  local what=$1
  shift
  if "$@"; then pass "$what"; else fail "$what"; fi
}

# A prefix left by a run that stopped half-way still holds an installation:
# start from a fresh one rather than from its leftovers.
prefix=$rig_dir/wineprefix
if [[ -d "$prefix/drive_c/Program Files/$product" ]] ||
  grep -qsiE 'qdw|qalimo' "$prefix/system.reg"; then
  echo "prefix $prefix holds an earlier installation; making a new one"
  rm -rf -- "$prefix"
fi

. "$src/scripts/wine-rig"
rig_trap ""
rig_start "$rig_dir" || exit 1
# Shortcuts in the Start menu would otherwise make Wine write menu entries
# into the real home directory.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"

drive_c=$WINEPREFIX/drive_c
installer_w=$("$WINE" winepath -w "$installer" 2>/dev/null | tr -d '\r')
driver_w=$("$WINE" winepath -w "$driver" 2>/dev/null | tr -d '\r')
if [[ $installer_w == *" "* ]]; then
  echo "the installer's path must hold no blank: $installer_w"
  exit 1
fi
work_u=$drive_c/qdtest
rm -rf -- "$work_u"
mkdir -p -- "$work_u"
for log in "${logs[@]}"; do cp -- "$src/examples/$log" "$work_u/"; done
cp -- "$src/tests/packaging/decode_client.vbs" "$work_u/"
mapfile -t examples < <(cd "$src/examples" && ls -- *.log)

unix_path() { # Windows path -> path on this machine
  "$WINE" winepath -u "$1" 2>/dev/null | tr -d '\r'
}

reg_value() { # reg_value KEY NAME ("" = default value) -> the value's data
  local args=(/v "$2")
  [[ -z $2 ]] && args=(/ve)
  "$WINE" reg query "$1" "${args[@]}" 2>/dev/null | tr -d '\r' |
    sed -n 's/^    [^ ].*    REG_[A-Z_]*    //p' | head -n 1
}

reg_key_exists() {
  "$WINE" reg query "$1" >/dev/null 2>&1
}

# Registry and files as they are now, as sorted lines in FILE.reg and FILE.files.
snapshot() {
  local name=$1
  "$WINE" regedit /E "$work_w\\$name.reg" >/dev/null 2>&1 || return 1
  iconv -f UTF-16LE -t UTF-8 "$work_u/$name.reg" | tr -d '\r' >"$work_u/$name.reg.txt" || return 1
  grep '^\[' "$work_u/$name.reg.txt" | sort >"$work_u/$name.keys"
  # Temp folders: the uninstaller's self-copy lives there until a reboot.
  (cd "$drive_c" && find . -path ./qdtest -prune -o -ipath '*/temp' -prune -o -print) |
    sort >"$work_u/$name.files"
}

# run_client LOG_W OUT_W: decodes LOG through the registered server.
run_client() {
  local out
  # Into a file, not a pipe: the server that COM starts inherits the
  # client's output, and a pipe would stay open until the server ends.
  "$WINE" cscript //nologo "$work_w\\decode_client.vbs" "$1" "$2" >"$work_u/client.out" 2>&1 </dev/null
  out=$(tr -d '\r' <"$work_u/client.out")
  # cscript exits 0 even when the script failed: the marker line tells.
  [[ $out == *"client done"* ]] || { echo "  client said: $out"; return 1; }
}

client_decodes_like_qd() { # client_decodes_like_qd DIR_W
  local dir_w=$1 log ok=0 banner
  for log in "${logs[@]}"; do
    run_client "$work_w\\$log" "$work_w\\$log.server.txt" || { ok=1; continue; }
    "$WINE" "$dir_w\\qd.exe" "$work_w\\$log" >"$work_u/$log.qd.txt" 2>/dev/null </dev/null
    # The two programs' banners carry their own compile times.
    banner="^Qalimo Diagnostics/W32, version $version, compiled at [A-Z][a-z][a-z] [ 0-9][0-9] [0-9]{4} [0-9:]{8}"$'\r'"\$"
    if ! head -n 1 "$work_u/$log.server.txt" | grep -Eq "$banner"; then
      echo "  $log: server banner: $(head -n 1 "$work_u/$log.server.txt")"
      ok=1
    fi
    if ! cmp -s <(tail -n +2 "$work_u/$log.server.txt") <(tail -n +2 "$work_u/$log.qd.txt"); then
      echo "  $log: the server's report differs from qd.exe's:"
      diff <(tail -n +2 "$work_u/$log.server.txt") <(tail -n +2 "$work_u/$log.qd.txt") | head -n 10
      ok=1
    fi
    if ! grep -q '^TX/RX Negotiation' "$work_u/$log.server.txt"; then
      echo "  $log: the report holds no item lines"
      ok=1
    fi
  done
  return $ok
}

installed_files_are() { # installed_files_are DIR_U: exactly our files, as shipped
  local dir_u=$1 listing log ok=0
  listing=$(find "$dir_u" -mindepth 1 -maxdepth 1 -printf '%f\n' 2>/dev/null | sort | tr '\n' ' ')
  # A build with the web page ships it in the folder web, as staged.
  local expected="#qdw.exe examples guide.txt qd.exe uninstall.exe "
  [[ -d $stage/web ]] && expected+="web "
  [[ $listing == "$expected" ]] || { echo "  files: $listing"; ok=1; }
  if [[ -d $stage/web ]]; then
    listing=$(find "$dir_u/web" -mindepth 1 -printf '%f\n' 2>/dev/null | sort | tr '\n' ' ')
    [[ $listing == "$(cd "$stage/web" && find . -mindepth 1 -printf '%f\n' | sort | tr '\n' ' ')" ]] ||
      { echo "  web: $listing"; ok=1; }
    diff -r "$stage/web" "$dir_u/web" >/dev/null || { echo "  the web page differs from the staged one"; ok=1; }
  fi
  listing=$(find "$dir_u/examples" -mindepth 1 -printf '%f\n' 2>/dev/null | sort | tr '\n' ' ')
  [[ $listing == "$(printf '%s ' "${examples[@]}")" ]] || { echo "  examples: $listing"; ok=1; }
  for log in "${examples[@]}"; do
    cmp -s "$dir_u/examples/$log" "$src/examples/$log" || { echo "  examples\\$log differs"; ok=1; }
  done
  cmp -s "$dir_u/#qdw.exe" "$stage/qdw.exe" && cmp -s "$dir_u/qd.exe" "$stage/qd.exe" &&
    cmp -s "$dir_u/guide.txt" "$stage/guide.txt" || { echo "  a program or the guide differs"; ok=1; }
  return $ok
}

# Every item label that qd.exe writes for the example logs, every menu
# command of the desktop program, and both usage lines are in the guide.
guide_explains_the_programs() { # guide_explains_the_programs DIR_W
  local dir_w=$1 guide labels label menu ok=0
  guide=$(tr -d '\r' <"$(unix_path "$dir_w")/guide.txt")
  labels=$(for log in "${logs[@]}"; do
    "$WINE" "$dir_w\\qd.exe" "$dir_w\\examples\\$log" 2>/dev/null </dev/null | tail -n +4
  done | tr -d '\r' | sed -n 's/ *: .*//p' | sort -u)
  [[ $(wc -l <<<"$labels") -ge 20 ]] || { echo "  only these labels from qd.exe: $labels"; ok=1; }
  while IFS= read -r label; do
    [[ $guide == *"$label"* ]] || { echo "  the guide lacks the item '$label'"; ok=1; }
  done <<<"$labels"
  menu=$(sed -n 's/^ *MENUITEM "\([^"\\]*\).*/\1/p' "$src/desktop/qdw.rc" | tr -d '&')
  while IFS= read -r label; do
    [[ $guide == *"> $label"* ]] || { echo "  the guide lacks the menu command '$label'"; ok=1; }
  done <<<"$menu"
  for label in "Usage: #qdw [" "qd [+prefix | -prefix string | -noprefix]"; do
    [[ $guide == *"$label"* ]] || { echo "  the guide lacks '$label'"; ok=1; }
  done
  return $ok
}

machine_path() {
  reg_value "$environment_key" Path
}

path_entries_of() { # path_entries_of DIR_W: how often the machine's PATH names DIR_W
  machine_path | tr ';' '\n' | grep -ixcF -- "$1"
}

on_path_once() { # on_path_once DIR_W
  local n
  n=$(path_entries_of "$1")
  [[ $n == 1 ]] || { echo "  $n entries for $1 in PATH: $(machine_path)"; return 1; }
}

not_on_path() { # not_on_path DIR_W
  local n
  n=$(path_entries_of "$1")
  [[ $n == 0 ]] || { echo "  $n entries for $1 in PATH: $(machine_path)"; return 1; }
}

# A new process finds qd.exe by its bare name, and it is the installed one.
qd_runs_from_path() { # qd_runs_from_path DIR_W
  local by_name by_path
  by_name=$("$WINE" cmd /c qd.exe "$work_w\\${logs[1]}" 2>/dev/null </dev/null)
  by_path=$("$WINE" "$1\\qd.exe" "$work_w\\${logs[1]}" 2>/dev/null </dev/null)
  [[ -n $by_path && $by_name == "$by_path" ]] || { echo "  qd.exe by name said: ${by_name:0:200}"; return 1; }
}

# ends_with_line TEXT: some line of standard input ends with TEXT, case ignored.
ends_with_line() {
  local line
  while IFS= read -r line; do
    [[ ${line,,} == *"${1,,}" ]] && return 0
  done
  return 1
}

shortcut_targets() { # shortcut_targets DIR_W: the folder holds exactly the shortcuts, each to its target
  local folder=$drive_c/$menu_folder_u name lnk texts ok=0 found
  found=$(cd "$folder" 2>/dev/null && ls -A | sort)
  [[ $found == "$(printf '%s\n' "${!shortcuts[@]}" | sort)" ]] ||
    { echo "  the Start-menu folder holds: ${found:-nothing}"; ok=1; }
  for name in "${!shortcuts[@]}"; do
    lnk=$folder/$name
    [[ -f $lnk ]] || { echo "  no shortcut $lnk"; ok=1; continue; }
    texts=$(strings -a "$lnk"; strings -a -el "$lnk")
    ends_with_line "$1\\${shortcuts[$name]}" <<<"$texts" ||
      { echo "  $name does not open $1\\${shortcuts[$name]}; its texts: $texts"; ok=1; }
  done
  return $ok
}

uninstall_entry_is() { # uninstall_entry_is DIR_W
  local dir_w=$1 name expected got ok=0
  local -A want=(
    [DisplayName]=$product
    [DisplayVersion]=$version
    [Publisher]=$product
    [InstallLocation]=$dir_w
    [UninstallString]="\"$dir_w\\uninstall.exe\""
    [QuietUninstallString]="\"$dir_w\\uninstall.exe\" /S _?=$dir_w"
  )
  for name in "${!want[@]}"; do
    expected=${want[$name]}
    got=$(reg_value "$uninstall_key" "$name")
    [[ $got == "$expected" ]] || { echo "  $name: expected '$expected', got '$got'"; ok=1; }
  done
  # One entry of ours, however often the product was installed.
  got=$("$WINE" reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' /s 2>/dev/null |
    tr -d '\r' | grep -c "DisplayName    REG_SZ    $product\$")
  [[ $got == 1 ]] || { echo "  $got uninstall entries named $product"; ok=1; }
  return $ok
}

server_registered_at() { # server_registered_at DIR_U
  local clsid server
  clsid=$(reg_value 'HKCR\Qdw.QDDiag\CLSID' "")
  [[ $clsid =~ ^\{[0-9A-F-]{36}\}$ ]] || { echo "  no CLSID under Qdw.QDDiag: '$clsid'"; return 1; }
  server=$(reg_value "HKCR\\CLSID\\$clsid\\LocalServer32" "")
  [[ -n $server && "$(unix_path "$server")" -ef "$1/#qdw.exe" ]] ||
    { echo "  LocalServer32 is '$server'"; return 1; }
}

check_installed() { # check_installed DIR_W CASE
  local dir_w=$1 what=$2 dir_u
  dir_u=$(unix_path "$dir_w")
  check "$what: the folder holds the programs, the guide, the example logs and uninstall.exe as shipped" \
    installed_files_are "$dir_u"
  check "$what: the Start-menu folder opens the program, the guide, the examples and the uninstaller" \
    shortcut_targets "$dir_w"
  check "$what: the Add/Remove Programs entry names $dir_w and version $version" uninstall_entry_is "$dir_w"
  check "$what: the server is registered at $dir_w\\#qdw.exe" server_registered_at "$dir_u"
  check "$what: a VBScript client decodes through the installed server as qd.exe does" \
    client_decodes_like_qd "$dir_w"
  check "$what: $dir_w is on the PATH once" on_path_once "$dir_w"
}

nothing_new_since_start() { # nothing_new_since_start NAME
  local name=$1 ok=0 added
  snapshot "$name" || { echo "  snapshot failed"; return 1; }
  added=$(comm -13 "$work_u/start.keys" "$work_u/$name.keys")
  [[ -z $added ]] || { echo "  registry keys left:"; echo "$added" | sed 's/^/    /' | head -n 20; ok=1; }
  if grep -iE 'qdw|qalimo|QDDiag' "$work_u/$name.reg.txt" | head -n 5 | grep -q .; then
    echo "  registry data left:"
    grep -iE 'qdw|qalimo|QDDiag' "$work_u/$name.reg.txt" | head -n 5 | sed 's/^/    /'
    ok=1
  fi
  added=$(comm -13 "$work_u/start.files" "$work_u/$name.files")
  [[ -z $added ]] || { echo "  files left:"; echo "$added" | sed 's/^/    /' | head -n 20; ok=1; }
  [[ $(machine_path) == "$start_path" ]] || { echo "  PATH is now: $(machine_path)"; ok=1; }
  return $ok
}

# run_unquoted COMMAND_LINE: runs a Windows command line exactly as written.
# NSIS reads /D= and _?= unquoted up to the end of the line, blanks
# included, but wine quotes every argument that holds a blank; cmd /c passes
# the line on as it is and waits for the program.
run_unquoted() {
  local -a words
  read -r -a words <<<"$1"
  "$WINE" cmd /c "${words[@]}" </dev/null >/dev/null 2>&1
}

run_setup() { # run_setup [OPTION...]: silent install, status 0
  local rc
  run_unquoted "$installer_w /S${*:+ $*}"
  rc=$?
  ((rc == 0)) || echo "  setup /S $* ended with status $rc"
  return $rc
}

setup_fails() { # setup_fails STATUS MESSAGE: silent install ends with STATUS, MESSAGE on stderr
  local rc said
  "$WINE" cmd /c "$installer_w" /S </dev/null >/dev/null 2>"$work_u/setup.err"
  rc=$?
  said=$(tr -d '\r' <"$work_u/setup.err")
  ((rc == $1)) || { echo "  setup /S ended with status $rc, said: $said"; return 1; }
  [[ $said == *"$2"* ]] || { echo "  setup said: $said"; return 1; }
}

# documented_uninstall STATUS [MESSAGE]: runs the QuietUninstallString of
# the Add/Remove Programs entry, as the README gives it, from a batch file.
# It must end with STATUS (MESSAGE on stderr) only when its work is done:
# after status 0 the programs, the registration and the entry are gone at
# once, the uninstaller itself and the folder a moment later.
documented_uninstall() {
  local status=$1 message=${2:-} line dir_w dir_u rc said deadline
  line=$(reg_value "$uninstall_key" QuietUninstallString)
  dir_w=$(reg_value "$uninstall_key" InstallLocation)
  dir_u=$(unix_path "$dir_w")
  printf '%s\r\nexit %%ERRORLEVEL%%\r\n' "$line" >"$work_u/uninstall.bat"
  "$WINE" cmd /c "$work_w\\uninstall.bat" </dev/null >/dev/null 2>"$work_u/uninstall.err"
  rc=$?
  said=$(tr -d '\r' <"$work_u/uninstall.err")
  ((rc == status)) || { echo "  $line ended with status $rc, said: $said"; return 1; }
  [[ $said == *"$message"* ]] || { echo "  $line said: $said"; return 1; }
  ((rc == 0)) || return 0
  if [[ -e "$dir_u/#qdw.exe" || -e "$dir_u/qd.exe" ]] || reg_key_exists "$uninstall_key"; then
    echo "  $line returned before the programs and the entry were removed"
    return 1
  fi
  deadline=$((SECONDS + uninstall_deadline_s))
  while [[ -e $dir_u ]]; do
    ((SECONDS < deadline)) || { echo "  $dir_u is still there"; return 1; }
    sleep 0.05
  done
}

# The uninstaller in the installation copies itself to the temp folder,
# starts the copy and ends at once; the copy does the work.  Wait for it.
uninstaller_running() {
  local p cmd
  for p in /proc/[0-9]*; do
    read -r -d '' cmd 2>/dev/null <"$p/cmdline" || continue
    [[ ${cmd,,} == *'\~nsu'*'.tmp\un_'* ]] || continue
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

# Whether #qdw.exe runs in this prefix (a server that a client started, or
# the desktop program).
program_runs() {
  local p cmd
  for p in /proc/[0-9]*; do
    read -r -d '' cmd 2>/dev/null <"$p/cmdline" || continue
    [[ ${cmd,,} == *'#qdw.exe'* ]] || continue
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" && return 0
  done
  return 1
}

# The desktop program, started and watched through qdw_driver.exe.
driver_ask() { # driver_ask COMMAND [ARGUMENTS]: the answer after "ok" in $driver_answer
  local line
  driver_answer=
  printf '%s\n' "$*" >&"${DRIVER[1]}" || return 1
  IFS= read -r -t "$uninstall_deadline_s" line <&"${DRIVER[0]}" || return 1
  line=${line%$'\r'}
  [[ $line == ok* ]] || { echo "  driver: $line"; return 1; }
  driver_answer=${line#ok}
  driver_answer=${driver_answer# }
}

window_started() { # window_started DIR_W: #qdw.exe from DIR_W shows its window
  coproc DRIVER { exec "$WINE" "$driver_w" 2>/dev/null; }
  driver_pid=$DRIVER_PID
  driver_ask start "$work_w"$'\t'"\"$1\\#qdw.exe\" $work_w\\${logs[1]}" && driver_ask main 20000
}

window_closed() { # window_closed: the program has ended with exit code 0
  local ok=0 deadline
  driver_ask exit 20000 || ok=1
  [[ $ok == 0 && $driver_answer == 0 ]] || { echo "  the desktop program: '$driver_answer'"; ok=1; }
  ((ok == 0)) || driver_ask kill
  exec {DRIVER[1]}>&-
  deadline=$((SECONDS + uninstall_deadline_s))
  while kill -0 "$driver_pid" 2>/dev/null; do
    ((SECONDS < deadline)) || { echo "  the driver did not end"; return 1; }
    sleep 0.05
  done
  return $ok
}

# A #qdw.exe that the setup cannot close: one that shows the box of its
# /RegServer switch (no main window) until it is answered.
program_held_by_box() { # program_held_by_box DIR_W
  coproc DRIVER { exec "$WINE" "$driver_w" 2>/dev/null; }
  driver_pid=$DRIVER_PID
  driver_ask start "$work_w"$'\t'"\"$1\\#qdw.exe\" /RegServer" && driver_ask box 20000
}

program_let_go() { # the box answered, the program ends with 0
  driver_ask answer 1 && window_closed
}

# As Add/Remove Programs runs UninstallString: the uninstaller copies itself
# to the temp folder, starts the copy and ends at once; the copy does the
# work.  Wait for it.
uninstall_by_copy_in_temp() { # uninstall_by_copy_in_temp DIR_W
  local rc deadline
  "$WINE" "$1\\uninstall.exe" /S </dev/null >/dev/null 2>&1
  rc=$?
  ((rc == 0)) || { echo "  uninstall.exe /S ended with status $rc"; return 1; }
  deadline=$((SECONDS + uninstall_deadline_s))
  while uninstaller_running || reg_key_exists "$uninstall_key"; do
    ((SECONDS < deadline)) || { echo "  the uninstaller did not finish within ${uninstall_deadline_s} s"; return 1; }
    sleep 0.1
  done
}

uninstall_with_copy() { # uninstall_with_copy COPY_W DIR_W: a kept uninstaller, status 0
  local rc
  run_unquoted "$1 /S _?=$2"
  rc=$?
  ((rc == 0)) || echo "  $1 /S _?=$2 ended with status $rc"
  return $rc
}

keep_uninstaller() { # keep_uninstaller DIR_W NAME
  cp -- "$(unix_path "$1")/uninstall.exe" "$work_u/$2"
}

class_not_registered() {
  ! run_client "$work_w\\${logs[0]}" "$work_w\\unused.txt" >/dev/null
}

check "the class is not registered before the first install" class_not_registered
# Taken after one client run, so that what Wine registers for its own
# scripting objects on first use is not counted as ours.
check "snapshot before the first install" snapshot start
start_path=$(machine_path)

echo "--- install into a folder of one's choice"
check "setup /S /D=$other_dir_w" run_setup "/D=$other_dir_w"
check_installed "$other_dir_w" "chosen folder"

echo "--- upgrade into the default folder"
check "setup /S over the installation in $other_dir_w" run_setup
check_installed "$default_dir_w" "upgrade"
check "upgrade: the earlier folder is gone" test ! -e "$(unix_path "$other_dir_w")"
check "upgrade: the earlier folder is off the PATH" not_on_path "$other_dir_w"
check "qd.exe runs by its name from the PATH" qd_runs_from_path "$default_dir_w"
check "the guide names every report item, menu command and usage line" guide_explains_the_programs "$default_dir_w"

echo "--- install again over the same installation, its server still running"
check "a client has just used the server" run_client "$work_w\\${logs[0]}" "$work_w\\unused.txt"
check "the server still runs" program_runs
check "setup /S over the installation in $default_dir_w" run_setup
check_installed "$default_dir_w" "reinstall"

echo "--- install over the running desktop program"
check "the desktop program shows its window" window_started "$default_dir_w"
check "setup /S over the installation in $default_dir_w" run_setup
check "the desktop program was closed" window_closed
check_installed "$default_dir_w" "install over the window"

echo "--- install while a program of ours cannot be closed"
check "#qdw.exe /RegServer shows its box" program_held_by_box "$default_dir_w"
check "setup /S stops with status 3 and says why" setup_fails 3 "is still running"
check "the box is answered and the program ends" program_let_go
check_installed "$default_dir_w" "the installation left as it was"

echo "--- uninstall while a program of ours cannot be closed"
check "#qdw.exe /RegServer shows its box" program_held_by_box "$default_dir_w"
check "the documented silent uninstall stops with status 3 and says why" documented_uninstall 3 "is still running"
check "the box is answered and the program ends" program_let_go
check_installed "$default_dir_w" "nothing removed"

echo "--- uninstall with the documented command while the desktop program runs"
check "the desktop program shows its window" window_started "$default_dir_w"
keep_uninstaller "$default_dir_w" kept-uninstall.exe
check "the documented silent uninstall ends with status 0 when it is done" documented_uninstall 0
check "the desktop program was closed" window_closed
check "uninstall: nothing of ours is left" nothing_new_since_start after-uninstall

echo "--- uninstall a second time"
check "a kept uninstaller ends with status 0" uninstall_with_copy "$work_w\\kept-uninstall.exe" "$default_dir_w"
check "second uninstall: nothing of ours is left" nothing_new_since_start after-second-uninstall

echo "--- install without the PATH entry, uninstall while the server runs"
check "setup /S /NOPATH" run_setup /NOPATH
check "/NOPATH: $default_dir_w is not on the PATH" not_on_path "$default_dir_w"
check "a client has just used the server" run_client "$work_w\\${logs[0]}" "$work_w\\unused.txt"
check "the server still runs" program_runs
check "the documented silent uninstall ends with status 0 when it is done" documented_uninstall 0
check "server was running: nothing of ours is left" nothing_new_since_start after-server-uninstall

echo "--- uninstall as Add/Remove Programs does, after the programs were deleted by hand"
check "setup /S" run_setup
rm -f -- "$(unix_path "$default_dir_w")/#qdw.exe" "$(unix_path "$default_dir_w")/qd.exe"
check "uninstall.exe /S finishes" uninstall_by_copy_in_temp "$default_dir_w"
check "programs deleted: nothing of ours is left" nothing_new_since_start after-programs-deleted

echo "--- uninstall after the whole folder was deleted by hand"
check "setup /S" run_setup
keep_uninstaller "$default_dir_w" kept-uninstall-2.exe
rm -rf -- "$(unix_path "$default_dir_w")"
check "a kept uninstaller ends with status 0" uninstall_with_copy "$work_w\\kept-uninstall-2.exe" "$default_dir_w"
check "folder deleted: nothing of ours is left" nothing_new_since_start after-folder-deleted

echo "installer: $(stat -c %s "$installer") bytes"
if ((failures)); then
  echo "$failures check(s) failed"
  exit 1
fi
echo "all checks passed"
