#!/usr/bin/env python3
"""Serves the browser build's site on 127.0.0.1 (never beyond this machine):
python3 serve.py SITE_DIR [PORT]. Only files inside SITE_DIR are served; the
types a browser needs for WebAssembly, the manifest and the worker are set."""
import functools
import http.server
import sys


class SiteHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".json": "application/json",
        ".webmanifest": "application/manifest+json",
        ".plist": "application/xml",
        ".mp3": "audio/mpeg",
        ".ttf": "font/ttf",
        ".ttc": "font/collection",
        ".webp": "image/webp",
    }

    def end_headers(self):
        # The service worker does the caching; a new build shows on reload.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        if "-q" not in sys.argv:
            super().log_message(format, *args)


def main():
    args = [arg for arg in sys.argv[1:] if arg != "-q"]
    if not args:
        sys.exit("usage: serve.py SITE_DIR [PORT] [-q]")
    site = args[0]
    port = int(args[1]) if len(args) > 1 else 8080
    handler = functools.partial(SiteHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
    print(f"Pyramid is at http://127.0.0.1:{server.server_address[1]}/ (Ctrl+C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
