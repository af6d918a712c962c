#!/usr/bin/env python3
"""Writes a WebAssembly file as a script that hands its bytes to the page, for browsers that
refuse to fetch files next to a page opened from a file:// address."""
import base64
import sys

wasm, script = sys.argv[1], sys.argv[2]
with open(wasm, "rb") as f:
    encoded = base64.b64encode(f.read()).decode("ascii")
with open(script, "w", encoding="ascii") as f:
    f.write("window.gridlevsWasmBinary = Uint8Array.from(atob('%s'), (c) => c.charCodeAt(0));\n"
            % encoded)
