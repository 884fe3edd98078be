#!/usr/bin/env bash
# Silent install, upgrade and uninstall of the Windows installer under Wine.
#
#   installer_cases.sh SOURCE_DIR INSTALLER STAGE_DIR RIG_DIR VERSION
#
# STAGE_DIR holds the programs as the installer ships them (qdw.exe, qd.exe).
# The cases run in a Wine prefix of their own in RIG_DIR (made by
# scripts/wine-rig, kept between runs), because they change machine-wide
# state -- Program Files, HKEY_CLASSES_ROOT, the Start menu -- that other
# tests of the server use at the same time.  Every case is checked against
# a snapshot of the registry and of drive C taken before the first install:
# after each uninstall, nothing may be left that was not there before.
set -uo pipefail
# One collation for sort, comm and the file list.
export LC_ALL=C

if (($# != 5)); then
  echo "usage: $0 SOURCE_DIR INSTALLER STAGE_DIR RIG_DIR VERSION" >&2
  exit 2
fi
src=$1 installer=$2 stage=$3 rig_dir=$4 version=$5

product="Qalimo Diagnostics"
default_dir_w='C:\Program Files\Qalimo Diagnostics'
other_dir_w='C:\Qalimo Old'
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\QalimoDiagnostics'
shortcut_u='ProgramData/Microsoft/Windows/Start Menu/Programs/Qalimo Diagnostics.lnk'
work_w='C:\qdtest'
logs=(v34-timestamped.log v90-plain.log)
# The uninstaller waits up to 20 s for a running server to end (it ends by
# itself ~6 s after its last client); an uninstall that outlives this failed.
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
if [[ $installer_w == *" "* ]]; then
  echo "the installer's path must hold no blank: $installer_w"
  exit 1
fi
work_u=$drive_c/qdtest
rm -rf -- "$work_u"
mkdir -p -- "$work_u"
for log in "${logs[@]}"; do cp -- "$src/examples/$log" "$work_u/"; done
cp -- "$src/tests/packaging/decode_client.vbs" "$work_u/"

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

installed_files_are() { # installed_files_are DIR_U: exactly our three files, as shipped
  local dir_u=$1 listing
  listing=$(find "$dir_u" -mindepth 1 -printf '%f\n' 2>/dev/null | sort | tr '\n' ' ')
  [[ $listing == "#qdw.exe qd.exe uninstall.exe " ]] || { echo "  files: $listing"; return 1; }
  cmp -s "$dir_u/#qdw.exe" "$stage/qdw.exe" && cmp -s "$dir_u/qd.exe" "$stage/qd.exe"
}

shortcut_targets() { # shortcut_targets DIR_W
  local lnk=$drive_c/$shortcut_u texts
  [[ -f $lnk ]] || { echo "  no shortcut $lnk"; return 1; }
  texts=$(strings -a "$lnk"; strings -a -el "$lnk")
  grep -qiF "$1\\#qdw.exe" <<<"$texts" || { echo "  shortcut texts: $texts"; return 1; }
}

uninstall_entry_is() { # uninstall_entry_is DIR_W
  local dir_w=$1 name expected got ok=0
  local -A want=(
    [DisplayName]=$product
    [DisplayVersion]=$version
    [Publisher]=$product
    [InstallLocation]=$dir_w
    [UninstallString]="\"$dir_w\\uninstall.exe\""
    [QuietUninstallString]="\"$dir_w\\uninstall.exe\" /S"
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
  check "$what: the folder holds #qdw.exe, qd.exe and uninstall.exe as shipped" installed_files_are "$dir_u"
  check "$what: the Start-menu shortcut opens $dir_w\\#qdw.exe" shortcut_targets "$dir_w"
  check "$what: the Add/Remove Programs entry names $dir_w and version $version" uninstall_entry_is "$dir_w"
  check "$what: the server is registered at $dir_w\\#qdw.exe" server_registered_at "$dir_u"
  check "$what: a VBScript client decodes through the installed server as qd.exe does" \
    client_decodes_like_qd "$dir_w"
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

run_setup() { # run_setup [/D=DIR_W]: silent install, status 0
  local rc
  run_unquoted "$installer_w /S${1:+ $1}"
  rc=$?
  ((rc == 0)) || echo "  setup /S $* ended with status $rc"
  return $rc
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

# Whether the server a client started still runs; said, not checked: it
# ends by itself after a few idle seconds.
say_whether_server_runs() {
  local p cmd
  for p in /proc/[0-9]*; do
    read -r -d '' cmd 2>/dev/null <"$p/cmdline" || continue
    [[ ${cmd,,} == *'#qdw.exe'* ]] || continue
    tr '\0' '\n' 2>/dev/null <"$p/environ" | grep -qxF "WINEPREFIX=$WINEPREFIX" || continue
    echo "  (the server started by the client runs: process ${p#/proc/})"
    return
  done
  echo "  (the server started by the client has already ended)"
}

uninstall_in_place() { # uninstall_in_place DIR_W: as Add/Remove Programs does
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

echo "--- install into a folder of one's choice"
check "setup /S /D=$other_dir_w" run_setup "/D=$other_dir_w"
check_installed "$other_dir_w" "chosen folder"

echo "--- upgrade into the default folder"
check "setup /S over the installation in $other_dir_w" run_setup
check_installed "$default_dir_w" "upgrade"
check "upgrade: the earlier folder is gone" test ! -e "$(unix_path "$other_dir_w")"

echo "--- install again over the same installation, its server still running"
say_whether_server_runs
check "setup /S over the installation in $default_dir_w" run_setup
check_installed "$default_dir_w" "reinstall"

echo "--- uninstall as Add/Remove Programs does, the server still running"
say_whether_server_runs
keep_uninstaller "$default_dir_w" kept-uninstall.exe
check "uninstall.exe /S finishes" uninstall_in_place "$default_dir_w"
check "uninstall: nothing of ours is left" nothing_new_since_start after-uninstall

echo "--- uninstall a second time"
check "a kept uninstaller ends with status 0" uninstall_with_copy "$work_w\\kept-uninstall.exe" "$default_dir_w"
check "second uninstall: nothing of ours is left" nothing_new_since_start after-second-uninstall

echo "--- uninstall after the programs were deleted by hand"
check "setup /S" run_setup
rm -f -- "$(unix_path "$default_dir_w")/#qdw.exe" "$(unix_path "$default_dir_w")/qd.exe"
check "uninstall.exe /S finishes" uninstall_in_place "$default_dir_w"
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
