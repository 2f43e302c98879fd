#!/usr/bin/env bash
# Starts the CUPS scheduler when it is not running and makes a cups-pdf queue the default
# printer, for the test that prints through the system's default printer. Safe to run again.
# Needs root (as CI has) and the packages of scripts/install-deps.sh.
set -euo pipefail
queue=${TAVRIN_CUPS_QUEUE:-tavrin-pdf}

if ! command -v cupsd >/dev/null 2>&1 || ! command -v lpadmin >/dev/null 2>&1; then
  echo "start-cups: CUPS is not installed (see scripts/install-deps.sh)" >&2
  exit 1
fi

running() { lpstat -r 2>/dev/null | grep -q '^scheduler is running'; }

if ! running; then
  cupsd
  for _ in $(seq 1 50); do
    running && break
    sleep 0.2
  done
fi
if ! running; then
  echo "start-cups: the CUPS scheduler did not start" >&2
  exit 1
fi

# The scheduler keeps the documents of finished jobs, so a test can compare what it got with
# what it was sent (cupsctl restarts the scheduler, so only when it is not set yet).
if ! grep -qi '^PreserveJobFiles Yes' /etc/cups/cupsd.conf 2>/dev/null; then
  cupsctl PreserveJobFiles=Yes
  for _ in $(seq 1 50); do
    running && break
    sleep 0.2
  done
fi

if ! lpstat -p "$queue" >/dev/null 2>&1; then
  ppd=$(ls /usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd /usr/share/ppd/cups-pdf/*.ppd 2>/dev/null | head -n 1)
  if [ -z "$ppd" ]; then
    echo "start-cups: no cups-pdf driver found (package printer-driver-cups-pdf)" >&2
    exit 1
  fi
  lpadmin -p "$queue" -E -v cups-pdf:/ -P "$ppd" -o PageSize=A4
fi
cupsenable "$queue"
cupsaccept "$queue"
lpadmin -d "$queue"
echo "start-cups: default printer $(lpstat -d | sed 's/.*: //')"
