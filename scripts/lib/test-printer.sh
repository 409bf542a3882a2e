# Sourced by scripts/run: a test printer for the app to print on. An IPP
# Everywhere printer (ippeveprinter) on a free loopback port keeps every job
# it receives under "$1/spool"; a private CUPS server on another free
# loopback port holds one queue for it, "Vorquillane_Test_Printer", which is
# also its default. The app reaches that server through its "cupsServer"
# user default (test_printer_cups_server holds "127.0.0.1:<port>"). They stop
# with stop_test_printer; the server's own files live in a temporary folder.

test_printer_queue=Vorquillane_Test_Printer

# A loopback port nobody listens on at the moment.
test_printer_free_port() {
  local port
  for _ in $(seq 1 50); do
    port=$((20000 + RANDOM % 30000))
    if ! (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
      echo "$port"
      return 0
    fi
  done
  return 1
}

# Waits up to 10 s for a line of the log that `sed -n "$2"` prints.
test_printer_wait_for() {
  local log=$1 script=$2 pid=$3 found=""
  for _ in $(seq 1 100); do
    found=$(sed -n "$script" "$log" | head -n 1)
    [ -n "$found" ] && break
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  echo "$found"
}

start_test_printer() {
  local folder=$1
  test_printer_cups_server=""
  mkdir -p "$folder/spool"
  # ippeveprinter will not start without a system bus for its Bonjour client:
  # it gets a private one, so it announces nothing on the machine's network.
  test_printer_cups_dir=$(mktemp -d)
  chmod 755 "$test_printer_cups_dir"
  local root=$test_printer_cups_dir
  cat >"$root/bus.conf" <<EOF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>system</type>
  <listen>unix:path=$root/system_bus_socket</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow user="*"/>
    <allow own="*"/>
    <allow send_type="method_call"/>
    <allow send_destination="*"/>
    <allow receive_sender="*"/>
  </policy>
</busconfig>
EOF
  dbus-daemon --config-file="$root/bus.conf" --nofork --nopidfile --print-address=1 >"$root/bus.address" \
    2>"$folder/dbus-daemon.log" &
  test_printer_bus_pid=$!
  local bus
  bus=$(test_printer_wait_for "$root/bus.address" '1p' "$test_printer_bus_pid")
  if [ -z "$bus" ]; then
    echo "test printer: dbus-daemon did not start" >&2
    cat "$folder/dbus-daemon.log" >&2 || true
    return 1
  fi

  local printer_log="$folder/ippeveprinter.log"
  DBUS_SYSTEM_BUS_ADDRESS="$bus" ippeveprinter -p 0 -k -d "$folder/spool" -r off -c /bin/true -f image/jpeg,image/pwg-raster \
    -M Vorquillane -m "Test Printer" "Vorquillane Test Printer" >"$printer_log" 2>&1 &
  test_printer_pid=$!
  local printer_port
  printer_port=$(test_printer_wait_for "$printer_log" 's/.*Listening on port \([0-9]*\)\..*/\1/p' "$test_printer_pid")
  if [ -z "$printer_port" ]; then
    echo "test printer: ippeveprinter did not start" >&2
    cat "$printer_log" >&2 || true
    return 1
  fi

  # The CUPS server's helpers run as "lp" when it runs as root: its folder
  # must be reachable for them.
  mkdir -p "$root/root/ppd" "$root/cache" "$root/state" "$root/spool/tmp" "$root/tmp" "$root/log"
  local user=lp group=lp system_group=root
  if [ "$(id -u)" != 0 ]; then
    user=$(id -un)
    group=$(id -gn)
    system_group=$group
  fi
  cat >"$root/cups-files.conf" <<EOF
User $user
Group $group
SystemGroup $system_group
ServerRoot $root/root
CacheDir $root/cache
StateDir $root/state
RequestRoot $root/spool
TempDir $root/tmp
ServerBin /usr/lib/cups
DataDir /usr/share/cups
DocumentRoot /usr/share/cups/doc-root
AccessLog $root/log/access_log
ErrorLog $root/log/error_log
PageLog $root/log/page_log
FileDevice No
EOF
  local cups_port=""
  for _ in 1 2 3; do
    cups_port=$(test_printer_free_port) || break
    # Anyone on loopback may do anything: the server lives as long as the run.
    cat >"$root/cupsd.conf" <<EOF
Listen 127.0.0.1:$cups_port
Browsing Off
DefaultAuthType None
WebInterface No
LogLevel warn
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  <Limit All>
    Order deny,allow
  </Limit>
</Policy>
EOF
    cupsd -f -c "$root/cupsd.conf" -s "$root/cups-files.conf" >"$folder/cupsd.log" 2>&1 &
    test_printer_cupsd_pid=$!
    for _ in $(seq 1 100); do
      (exec 3<>"/dev/tcp/127.0.0.1/$cups_port") 2>/dev/null && break 2
      kill -0 "$test_printer_cupsd_pid" 2>/dev/null || break
      sleep 0.1
    done
    # Another program took the port first, or the server did not start.
    kill "$test_printer_cupsd_pid" 2>/dev/null || true
    wait "$test_printer_cupsd_pid" 2>/dev/null || true
    test_printer_cupsd_pid=""
  done
  if [ -z "${test_printer_cupsd_pid:-}" ]; then
    echo "test printer: cupsd did not start" >&2
    cat "$folder/cupsd.log" "$root/log/error_log" >&2 2>/dev/null || true
    return 1
  fi

  local server="127.0.0.1:$cups_port"
  if ! lpadmin -h "$server" -p "$test_printer_queue" -E -v "ipp://127.0.0.1:$printer_port/ipp/print" \
    -m everywhere >>"$folder/cupsd.log" 2>&1; then
    echo "test printer: lpadmin could not add the queue" >&2
    cat "$folder/cupsd.log" >&2 || true
    return 1
  fi
  lpadmin -h "$server" -d "$test_printer_queue" >>"$folder/cupsd.log" 2>&1 || true
  # The server makes the queue's driver from the printer's answers.
  for _ in $(seq 1 100); do
    [ -s "$root/root/ppd/$test_printer_queue.ppd" ] && break
    sleep 0.1
  done
  test_printer_cups_server=$server
}

stop_test_printer() {
  local pid
  for pid in "${test_printer_cupsd_pid:-}" "${test_printer_pid:-}" "${test_printer_bus_pid:-}"; do
    [ -n "$pid" ] || continue
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  test_printer_cupsd_pid=""
  test_printer_pid=""
  test_printer_bus_pid=""
  if [ -n "${test_printer_cups_dir:-}" ]; then
    rm -rf "$test_printer_cups_dir"
    test_printer_cups_dir=""
  fi
}
