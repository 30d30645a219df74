#!/usr/bin/env bash
# Runs scripts/install-deps on machines of Debian 12 and Debian 13, played by stand-ins for node,
# npm, apt-get, apt-cache and dpkg-query that answer as those releases do, and checks what it asks
# apt-get for and what it says when it stops. Every other package the script wants is installed.
set -euo pipefail

script="$(cd "$(dirname "$0")/../../scripts" && pwd)/install-deps"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# The stand-ins read the machine from files in $MACHINE: node and npm are programs in its bin, the
# installed Boost packages are listed in `installed`, what apt offers once its lists are updated in
# `offered`, with the candidate of nodejs in `nodejs`.
write_stand_ins() {
  local bin="$1"
  cat >"$bin/apt-get" <<'EOF'
#!/bin/bash
# Logs each call; install takes only what apt offers, and puts node or npm in place.
command="$1"
shift
names=()
for argument in "$@"; do [[ "$argument" == -* ]] || names+=("$argument"); done
echo "$command ${names[*]}" | sed 's/ $//' >>"$MACHINE/apt-get.log"
case "$command" in
  update) touch "$MACHINE/lists" ;;
  install)
    for name in "${names[@]}"; do
      if [[ ! -e "$MACHINE/lists" ]] || ! grep -qx "$name" "$MACHINE/offered"; then
        echo "E: Unable to locate package $name" >&2
        exit 100
      fi
    done
    for name in "${names[@]}"; do
      case "$name" in
        nodejs)
          version="$(cat "$MACHINE/nodejs")"
          printf '#!/bin/bash\necho v%s\n' "${version%%[-+]*}" >"$MACHINE/bin/node"
          chmod +x "$MACHINE/bin/node"
          # NodeSource packs npm into its nodejs; Debian packs it apart.
          if [[ "$version" == *nodesource* ]]; then ln -s node "$MACHINE/bin/npm"; fi
          ;;
        npm) ln -s node "$MACHINE/bin/npm" ;;
        *) echo "$name" >>"$MACHINE/installed" ;;
      esac
    done
    ;;
  *) exit 2 ;;
esac
EOF
  cat >"$bin/apt-cache" <<'EOF'
#!/bin/bash
# Knows nothing until apt-get update has read the lists, as on a fresh machine.
[[ -e "$MACHINE/lists" ]] || exit 0
case "$1 $2" in
  'policy nodejs')
    candidate="$(cat "$MACHINE/nodejs")"
    printf 'nodejs:\n  Installed: (none)\n  Candidate: %s\n' "${candidate:-(none)}"
    ;;
  'search --names-only')
    grep -E "$3" "$MACHINE/offered" | sed 's/$/ - packaged by Debian/'
    ;;
  *)
    echo "apt-cache stand-in: not played: $*" >&2
    exit 2
    ;;
esac
EOF
  cat >"$bin/dpkg-query" <<'EOF'
#!/bin/bash
# dpkg-query -W -f=FORMAT PATTERN: each package dpkg knows that matches, in FORMAT. It knows the
# Boost packages installed and offered; any other package is installed.
[[ "$1" == -W && "$2" == -f=* ]] || { echo "dpkg-query stand-in: not played: $*" >&2; exit 2; }
format="${2#-f=}"
pattern="$3"
if [[ "$pattern" != libboost* ]]; then
  known=("$pattern")
else
  mapfile -t known < <(cat "$MACHINE/installed" "$MACHINE/offered" | sort -u)
fi
found=1
for package in "${known[@]}"; do
  [[ "$package" == $pattern ]] || continue
  status='unknown ok not-installed'
  if [[ "$pattern" != libboost* ]] || grep -qx "$package" "$MACHINE/installed"; then status='install ok installed'; fi
  line="${format//'${Package}'/$package}"
  printf '%b' "${line//'${Status}'/$status}"
  found=0
done
((found == 0)) || echo "dpkg-query: no packages found matching $pattern" >&2
exit "$found"
EOF
  chmod +x "$bin/apt-get" "$bin/apt-cache" "$bin/dpkg-query"
  # Only these of the system's own programs, so that its node and npm stay out of reach.
  for tool in bash sed grep cat sort dirname chmod ln touch; do
    [[ -x "/usr/bin/$tool" ]] && ln -s "/usr/bin/$tool" "$bin/$tool"
  done
}

# The words of a space-separated list, one a line.
lines() {
  local words
  read -ra words <<<"$1"
  if ((${#words[@]} > 0)); then printf '%s\n' "${words[@]}"; fi
}

# check NAME EXPECTED_STATUS EXPECTED_APT_GET_CALLS EXPECTED_MESSAGE NODE NODEJS_CANDIDATE INSTALLED OFFERED
#   NODE: the version node reports, or empty for none (npm comes with node here, as NodeSource packs it);
#   INSTALLED, OFFERED: Boost packages, space-separated; OFFERED holds nodejs and npm where apt offers them.
failures=0
check() {
  local name="$1" status="$2" calls="$3" message="$4" node="$5" candidate="$6" installed="$7" offered="$8"
  local machine="$work/${name// /-}"
  mkdir -p "$machine/bin" "$machine/scripts" "$machine/app/node_modules"
  write_stand_ins "$machine/bin"
  cp "$script" "$machine/scripts/install-deps"
  # The interface's packages are in place, so npm ci is not due.
  touch -d '1 hour ago' "$machine/app/package-lock.json"
  touch "$machine/app/node_modules/.package-lock.json"
  if [[ -n "$node" ]]; then
    printf '#!/bin/bash\necho v%s\n' "$node" >"$machine/bin/node"
    chmod +x "$machine/bin/node"
    ln -s node "$machine/bin/npm"
  fi
  echo "$candidate" >"$machine/nodejs"
  lines "$installed" >"$machine/installed"
  lines "$offered" >"$machine/offered"
  touch "$machine/apt-get.log"

  local got_status=0
  MACHINE="$machine" PATH="$machine/bin" bash "$machine/scripts/install-deps" >/dev/null 2>"$machine/stderr" || got_status=$?
  local got_calls got_message
  got_calls="$(paste -sd ';' "$machine/apt-get.log" | sed 's/;/; /g')"
  got_message="$(cat "$machine/stderr")"
  if [[ "$got_status" != "$status" || "$got_calls" != "$calls" || "$got_message" != "$message" ]]; then
    echo "FAILED: $name"
    echo "  exit status: $got_status, expected $status"
    echo "  apt-get calls: $got_calls"
    echo "      expected: $calls"
    echo "  message: $got_message"
    echo "  expected: $message"
    failures=$((failures + 1))
  else
    echo "passed: $name"
  fi
}

# Each Boost release comes as libboost1.NN-dev beside its -all-dev and -tools-dev; Debian 13 has
# libboost-dev stand for 1.83.
debian12_boost='libboost1.74-dev libboost1.74-all-dev libboost1.74-tools-dev libboost1.81-dev libboost1.81-all-dev libboost1.81-tools-dev'
debian12_offers="nodejs npm $debian12_boost"
nodesource_offers="nodejs $debian12_boost"
debian13_offers='nodejs npm libboost-dev libboost1.83-dev libboost1.83-all-dev libboost1.83-tools-dev'

check 'Debian 12 with its own Node.js 18 stops before installing anything' 1 'update' \
  'Node.js 20.19+ or 22.12+ is needed to build the interface; found: none,
and apt offers nodejs 18.19.0+dfsg-6~deb12u2. The README'"'"'s "Before you start" says how to add it.' \
  '' '18.19.0+dfsg-6~deb12u2' '' "$debian12_offers"
check "Debian 12 with NodeSource's repository installs Node.js 22 and Boost 1.81" 0 \
  'update; install nodejs; install libboost1.81-dev' '' \
  '' '22.12.0-1nodesource1' '' "$nodesource_offers"
check 'Debian 12 with Node.js 22 and Boost 1.81 installs nothing' 0 '' '' \
  '22.12.0' '22.12.0-1nodesource1' 'libboost1.81-dev' "$nodesource_offers"
check 'Debian 13 installs its own Node.js, npm and Boost 1.83' 0 \
  'update; install nodejs; install npm; install libboost1.83-dev' '' \
  '' '20.19.2+dfsg-1' '' "$debian13_offers"
check 'Debian 13 with Node.js and Boost 1.83 installs nothing' 0 '' '' \
  '20.19.2' '20.19.2+dfsg-1' 'libboost1.83-dev' "$debian13_offers"
check 'Debian 13 keeps the Boost installed once it passes 1.81' 0 '' '' \
  '20.19.2' '20.19.2+dfsg-1' 'libboost1.81-dev' "$debian13_offers"
check 'A release that offers only Boost 1.74 stops with one line' 1 'update' \
  'Boost 1.81 or newer is needed to build the server; apt offers no libboost1.NN-dev of 1.81 or newer.' \
  '22.12.0' '' 'libboost1.74-dev' 'libboost1.74-dev libboost1.74-tools-dev'

((failures == 0)) || { echo "$failures failed"; exit 1; }
