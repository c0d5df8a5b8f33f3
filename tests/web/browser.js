// Debian's Chromium, headless, through playwright-core, with what a closed
// network needs: no background connections of the browser's own.
'use strict';
const { chromium } = require('playwright-core');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

function chromiumPath() {
  if (process.env.VORNA_CHROMIUM) return process.env.VORNA_CHROMIUM;
  for (const dir of (process.env.PATH || '').split(path.delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const p = path.join(dir, name);
      if (fs.existsSync(p)) return p;
    }
  }
  return '/usr/bin/chromium';
}

async function launch(options = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorna-chromium-'));
  const args = [
    '--disable-gpu',
    '--disable-quic',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    // A tab in the background keeps its full timer rate: the tests run one at a time.
    '--disable-background-timer-throttling',
  ];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: chromiumPath(),
    headless: true,
    args,
    viewport: { width: 960, height: 764 },
    hasTouch: Boolean(options.hasTouch),
    // Scrollbars that take room, as on most desktops, where a test asks for them.
    ignoreDefaultArgs: options.scrollbars ? ['--hide-scrollbars'] : [],
  });
  const close = async () => {
    await context.close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return { context, close };
}

module.exports = { launch, chromiumPath };
