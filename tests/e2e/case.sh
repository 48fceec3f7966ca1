# The steps of running one case folder (its format is explained at the top of tests/e2e/run),
# shared by tests/e2e/run, which compares what the binary does with the case's expectations,
# and tests/e2e/record, which writes them. Sourced, not run.

# Fills the empty directory WORK with the case's in/ and runs its setup script there.
# Usage: case_prepare CASE_DIR WORK
case_prepare() {
  local case_dir=$1 work=$2
  if [ -d "$case_dir/in" ]; then cp -a "$case_dir/in/." "$work/"; fi
  if [ -f "$case_dir/setup" ]; then (cd "$work" && bash "$case_dir/setup"); fi
}

# Runs BIN inside WORK as the case says (args, env, limits; the program named scrivlet-cli,
# no colour variables, nothing on standard input, stopped after a minute with status 124), through
# SCRIVLET_RUNNER when set (tests/runner.sh),
# writing its standard output and error to OUT and ERR. Returns the run's status.
# Usage: case_run BIN CASE_DIR WORK OUT ERR
case_run() {
  local bin=$1 case_dir=$2 work=$3 out=$4 err=$5
  local args=() envs=() limits="-c 0"
  if [ -f "$case_dir/args" ]; then mapfile -t args < "$case_dir/args"; fi
  if [ -f "$case_dir/limits" ]; then limits=$(cat "$case_dir/limits"); fi
  if [ -f "$case_dir/env" ]; then mapfile -t envs < "$case_dir/env"; fi
  (cd "$work" && exec env -u NO_COLOR -u CLICOLOR -u CLICOLOR_FORCE "${envs[@]}" SCRIVLET_LIMITS="$limits" \
      timeout 60 bash -c 'ulimit $SCRIVLET_LIMITS; exec -a scrivlet-cli ${SCRIVLET_RUNNER:-} "$0" "$@"' "$bin" "${args[@]}") \
      > "$out" 2> "$err" < /dev/null
}
