#!/usr/bin/env bash
# The suite as an installed program: a read-only copy of the program folder (build/quorvalen
# after scripts/run.sh), run by an ordinary user with a fresh home. The main job runs from it,
# then the main window opens on the job's molecule under xvfb-run and is ended by SIGTERM; the
# copy must then be exactly as it was, and the instance's scratch folder gone. Run as root
# (it makes the user); needs xvfb-run (scripts/test.sh installs it).
#   read-only-check.sh [PROGRAM_FOLDER [TOOLS_FOLDER]]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
prog="${1:-$root/build/quorvalen}"
tools="${2:-$root/build/release/tools}"
user=qvcheck

if [ "$(id -u)" -ne 0 ]; then
  echo "read-only-check: needs root to make the ordinary user $user" >&2
  exit 1
fi
id -u "$user" > /dev/null 2>&1 || useradd --no-create-home --shell /usr/sbin/nologin "$user"

base="$(mktemp -d)"
trap 'chmod -R u+w "$base" 2> /dev/null; rm -rf "$base"' EXIT
chmod 755 "$base"
cp -a "$prog" "$base/quorvalen"
cp -a "$tools" "$base/tools"
cp -a "$root/scripts" "$root/examples" "$base/"
chown -R root:root "$base/quorvalen"
chmod -R a-w "$base/quorvalen"
home="$base/home"
mkdir "$home"
chown "$user" "$home"

listing() { (cd "$base/quorvalen" && find . -printf '%p %y %m %s %T@\n' | sort); }
before="$(listing)"

as_user() {
  runuser -u "$user" -- env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin \
    LANG=C.UTF-8 "$@"
}

status=0
echo "read-only-check: the main job as $user from a read-only program folder"
if ! as_user bash "$base/scripts/main-job.sh" "$base/quorvalen" "$base/tools" "$home/main-job"; then
  echo "read-only-check: the main job failed"
  status=1
fi

echo "read-only-check: the main window under xvfb-run, ended by SIGTERM"
molecule="$home/main-job/aspirin.mol2"
as_user xvfb-run -a "$base/quorvalen/quorvalen" "$molecule" > "$base/window.log" 2>&1 &
runner=$!
# The instance is up once its scratch folder holds its owner note; xvfb-run's own start-up
# comes first, so this waits for it rather than for a fixed time.
scratch="$home/.cache/quorvalen"
for _ in $(seq 1 3000); do
  owner="$(ls "$scratch"/xj_stack_*/owner 2> /dev/null | head -n 1 || true)"
  [ -n "$owner" ] && break
  kill -0 "$runner" 2> /dev/null || break
  sleep 0.1
done
if [ -z "${owner:-}" ]; then
  echo "read-only-check: the main window did not start:"
  cat "$base/window.log"
  status=1
else
  pid="$(cut -d' ' -f1 "$owner")"
  kill -TERM "$pid"
  wait "$runner" || true
  if ls -d "$scratch"/xj_stack_* > /dev/null 2>&1; then
    echo "read-only-check: SIGTERM left the scratch folder $(ls -d "$scratch"/xj_stack_*)"
    status=1
  fi
fi
wait "$runner" 2> /dev/null || true

if [ "$(listing)" != "$before" ]; then
  echo "read-only-check: the program folder changed:"
  diff <(echo "$before") <(listing) || true
  status=1
else
  echo "read-only-check: the program folder is unchanged"
fi
exit "$status"
