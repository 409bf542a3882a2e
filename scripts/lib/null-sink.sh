# Sourced by scripts/test and scripts/bench: a private PulseAudio server whose
# only sink is a null sink, so views and tests with a sound output find a
# device without touching the machine's own sound. It runs from its own
# runtime folder, is reached through PULSE_SERVER, and stops with
# stop_null_sink.

start_null_sink() {
  null_sink_dir=$(mktemp -d)
  HOME="$null_sink_dir" XDG_RUNTIME_DIR="$null_sink_dir" PULSE_RUNTIME_PATH="$null_sink_dir/pulse" \
    pulseaudio --daemonize=no --exit-idle-time=-1 -n --disallow-exit --use-pid-file=no \
    --load="module-native-protocol-unix auth-anonymous=1 socket=$null_sink_dir/native" \
    --load="module-null-sink sink_name=vorquillane_null sink_properties=device.description=Null" \
    >"$null_sink_dir/pulseaudio.log" 2>&1 &
  null_sink_pid=$!
  for _ in $(seq 1 100); do
    [ -S "$null_sink_dir/native" ] && break
    kill -0 "$null_sink_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -S "$null_sink_dir/native" ]; then
    export PULSE_SERVER="unix:$null_sink_dir/native"
    echo "null sink: PulseAudio on $PULSE_SERVER"
  else
    echo "null sink: PulseAudio did not start; views with sound may warn" >&2
    cat "$null_sink_dir/pulseaudio.log" >&2 || true
  fi
}

stop_null_sink() {
  if [ -n "${null_sink_pid:-}" ]; then
    kill "$null_sink_pid" 2>/dev/null || true
    wait "$null_sink_pid" 2>/dev/null || true
    null_sink_pid=""
  fi
  if [ -n "${null_sink_dir:-}" ]; then
    rm -rf "$null_sink_dir"
    null_sink_dir=""
  fi
  unset PULSE_SERVER
}
