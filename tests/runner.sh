# Sourced by the scripts that run the program. SCRIVLET_RUNNER, when set, is a command put in
# front of it: the cross build's tests set it to their emulator (qemu-aarch64-static) to run a
# binary of another architecture. `runner` holds its words.
read -r -a runner <<< "${SCRIVLET_RUNNER:-}"
