#!/usr/bin/python3
"""Another local user's process, for the host's tests: it watches every process's command line
(/proc/PID/cmdline, readable by anyone) for an authorization address, prints the first one it
finds as one line, and then signs in with its own account using that address's parameters, so
that the provider redirects its code to the program's loopback listener before the user's
browser gets there.

Usage: intruder.py CA_FILE PATH_WORDS — PATH_WORDS is the authorization path without its slashes
around it (given so, this process's own command line never matches).
"""
import os
import ssl
import sys
import time
import urllib.request

ca, words = sys.argv[1], sys.argv[2]
wanted = ("/" + words + "?").encode()
context = ssl.create_default_context(cafile=ca)
deadline = time.time() + 60
while time.time() < deadline:
    for pid in os.listdir("/proc"):
        if not pid.isdigit() or int(pid) == os.getpid():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                argv = f.read().split(b"\0")
        except OSError:
            continue
        for arg in argv:
            if wanted in arg and arg.startswith(b"https://"):
                address = arg.decode()
                print(address, flush=True)
                # Its own sign-in: the provider redirects to the address's redirect_uri (the
                # listener) with the address's state, which urllib follows.
                try:
                    with urllib.request.urlopen(address, context=context, timeout=20) as answer:
                        answer.read()
                    print("delivered", flush=True)
                except Exception as problem:  # the listener's 400 page, say
                    print(f"refused {problem}", flush=True)
                sys.exit(0)
    time.sleep(0.01)
print("nothing found", flush=True)
sys.exit(1)
