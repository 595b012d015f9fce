#!/bin/sh
# The browser tests, for CTest: exit 77 (skipped) with the reason where the
# site, Chromium, Node.js or puppeteer-core is missing (make deps-web, then
# make web, bring them).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
site=${PYRAMID_WEB_SITE:-$here/../../build-web/site}
skip() {
  echo "SKIPPED: $1 (make deps-web && make web)"
  exit 77
}
[ -f "$site/index.html" ] && [ -f "$site/pyramid.wasm" ] || skip "no browser build in $site"
command -v node >/dev/null 2>&1 || skip "no Node.js"
chromium=${PYRAMID_CHROMIUM:-/usr/bin/chromium}
[ -x "$chromium" ] || skip "no Chromium at $chromium"
[ -f "$here/node_modules/puppeteer-core/package.json" ] || skip "no puppeteer-core in $here/node_modules"
PYRAMID_WEB_SITE=$(cd "$site" && pwd)
export PYRAMID_WEB_SITE PYRAMID_CHROMIUM="$chromium"
cd "$here"
exec node --test --test-concurrency=1 browser.test.mjs
