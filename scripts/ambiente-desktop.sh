# Sourced by the scripts that start the program or its tests: gives the desktop libraries the
# private runtime folder they expect (XDG_RUNTIME_DIR), which a root shell or a bare ssh session
# lacks, so that they do not warn on every start.
if [[ -z "${XDG_RUNTIME_DIR:-}" || ! -d "${XDG_RUNTIME_DIR:-}" || ! -O "${XDG_RUNTIME_DIR:-}" ]]; then
  XDG_RUNTIME_DIR=/run/user/$(id -u)
  if [[ ! -d "$XDG_RUNTIME_DIR" || ! -O "$XDG_RUNTIME_DIR" || ! -w "$XDG_RUNTIME_DIR" ]]; then
    XDG_RUNTIME_DIR=${TMPDIR:-/tmp}/runtime-$(id -un)
    mkdir -p -m 0700 "$XDG_RUNTIME_DIR" 2>/dev/null || true
    if [[ ! -d "$XDG_RUNTIME_DIR" || -L "$XDG_RUNTIME_DIR" || ! -O "$XDG_RUNTIME_DIR" ]]; then
      XDG_RUNTIME_DIR=$(mktemp -d "${TMPDIR:-/tmp}/runtime-$(id -un).XXXXXX")
    fi
  fi
  export XDG_RUNTIME_DIR
fi
# Only its owner may use it (the libraries refuse any other mode).
chmod 0700 "$XDG_RUNTIME_DIR"
