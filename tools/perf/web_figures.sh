#!/usr/bin/env bash
# The web edition's figures, one "ratio NAME VALUE" line each, measured in
# headless Chromium against the built site (default build-web/site):
# web_bytes, web_repeat_bytes, single_file_bytes, web_start_ms (Chromium) and
# web_start_ms_firefox and _webkit where they are installed, deeplink_ms (load
# of #2-4/3 to that page on the canvas) and deeplink_ms_firefox and _webkit,
# web_idle_cpu_menu, web_keypress_to_frame_frames, keyboard_only_articles (and
# _firefox, _webkit: articles of the 20 read to their last page with keys
# alone), axe_violations (in every engine here), tap_race_wrong (Chromium) and
# _firefox and _webkit.
# Needs `npm ci` in tests/web.
set -euo pipefail
cd "$(dirname "$0")/../.."
site=$(realpath "${1:-build-web/site}")
VORNA_WEB_SITE=$site exec node tests/web/figures.js
