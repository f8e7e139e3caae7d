#!/usr/bin/env bash
# Makes the self-signed certificate (for 127.0.0.1) that the web service client tests serve to
# show that an untrusted certificate is refused. Test use only; the key protects nothing.
set -euo pipefail
cd "$(dirname "$0")"
openssl req -x509 -newkey rsa:2048 -nodes -days 36500 -subj "/CN=127.0.0.1" \
  -addext "subjectAltName=IP:127.0.0.1" -keyout self_signed.key -out self_signed.crt 2>/dev/null
