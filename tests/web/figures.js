// The web edition's figures, one `ratio NAME VALUE` line each:
//   web_bytes                      bytes a first visit transfers up to the title's first frame, gzip as served
//   web_repeat_bytes               bytes the server sends for a second visit (the service worker's and the HTTP cache's work)
//   single_file_bytes              vorna-0.html gzipped at the highest level
//   web_start_ms                   page load to the title's first frame on the canvas, in Chromium
//   web_start_ms_firefox, web_start_ms_webkit   the same in Firefox ESR and WebKitGTK, where they are installed;
//                                  each the median of five starts, each in a browser of its own; Firefox's
//                                  in a plain browser, without its driver (whose WebDriver BiDi agent, once
//                                  connected, makes each of the page's requests tens of ms slower), and
//                                  web_start_ms_firefox_driven as the driver sees it
//   deeplink_ms, deeplink_ms_firefox, deeplink_ms_webkit   page load of #2-4/3 to that page on the canvas, per engine
//   web_idle_cpu_menu              the renderer's busy time per second while the main menu waits (10 s)
//   web_keypress_to_frame_frames   Right down to the next page on the canvas, in 70 Hz frames
//   keyboard_only_articles         articles of the 20 read to their last page with keys alone (Tab to
//                                  the buttons over the picture, Enter or Space, Right), in Chromium
//   keyboard_only_articles_firefox, keyboard_only_articles_webkit   the same in Firefox ESR and WebKitGTK
//   axe_violations                 axe-core's violations of any of its rules on the title, a menu, an article
//                                  page with the reading pane in English and the text edition open, in every
//                                  engine here, added up (each rule at each screen counted once)
//   tap_race_wrong                 of 100 alternating touch taps on the page buttons, those that led to another page, in Chromium
//   tap_race_wrong_firefox, tap_race_wrong_webkit   the same in Firefox ESR and WebKitGTK (whose driver's touch
//                                  arrives as a mouse: there, touch pointer events sent in one turn)
// VORNA_WEB_SITE names the built site.
'use strict';
const { serve } = require('./static_server.js');
const { launch } = require('./browser.js');
const h = require('./harness.js');
const engines = require('./engines.js');
const { walkIssue } = require('./keyboard_walk.js');
const { axeFindings } = require('./a11y.js');
const { tapRace } = require('./tap_race.js');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const zlib = require('node:zlib');
const { spawn } = require('node:child_process');

// A first and a second visit in one profile: what the server sent for the second.
async function repeatBytes(url, server) {
  const browser = await launch();
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    await page.goto(url);
    await h.waitForFrames(page, 1);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 20000 });
    await page.waitForLoadState('networkidle');
    const before = server.sentBytes();
    const second = await browser.context.newPage();
    await second.goto(url);
    await h.waitForFrames(second, 1);
    await second.waitForLoadState('networkidle');
    return server.sentBytes() - before;
  } finally {
    await browser.close();
  }
}

// The median of `runs` calls of `measure`.
async function median(runs, measure) {
  const all = [];
  for (let i = 0; i < runs; ++i) all.push(await measure());
  all.sort((a, b) => a - b);
  return all[all.length >> 1];
}

async function startMs(engine, url) {
  const page = await engines.open(engine);
  try {
    await page.goto(url);
    await page.waitFor(() => window.vorna && window.vorna.frames >= 1, null, 20000);
    return await page.evaluate(() => window.vorna.firstFrameAt);
  } finally {
    await page.close();
  }
}

// Starts of the site in a Firefox with no driver attached, as a reader's: a
// copy of the site whose page reports its first frame to the server, opened
// from a local page once the fresh browser has settled (a reader's browser is
// running before the link is followed). The median of `runs`, in ms.
async function plainFirefoxStartMs(site, runs = 5) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'vorna-start-'));
  let server = null;
  try {
    fs.cpSync(site, dir, { recursive: true });
    const index = path.join(dir, 'index.html');
    const report =
      '<script>(function look() {' +
      "if (window.vorna && window.vorna.frames >= 1) fetch('report?at=' + window.vorna.firstFrameAt);" +
      'else setTimeout(look, 5);' +
      '})();</script>';
    fs.writeFileSync(index, fs.readFileSync(index, 'utf8').replace('</body>', `${report}</body>`));
    fs.rmSync(`${index}.gz`, { force: true });
    server = await serve(dir);
    let heard = null;
    server.on('request', (req) => {
      const m = /^\/report\?at=([0-9.]+)$/.exec(req.url);
      if (m && heard) heard(Number(m[1]));
    });
    const start = path.join(dir, 'start.html');
    fs.writeFileSync(start, '<!DOCTYPE html><title>start</title><script>setTimeout(function () { ' +
      `location.href = 'http://127.0.0.1:${server.address().port}/'; }, 3000);</script>`);
    return await median(runs, async () => {
      const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'vorna-profile-'));
      const firefox = spawn(process.env.VORNA_FIREFOX || '/usr/bin/firefox-esr',
        ['--headless', '--no-remote', '--profile', profile, `file://${start}`], { stdio: 'ignore' });
      try {
        return await new Promise((resolve, reject) => {
          const timer = setTimeout(() => reject(new Error('Firefox never reported its first frame')), 30000);
          heard = (at) => {
            clearTimeout(timer);
            resolve(at);
          };
        });
      } finally {
        heard = null;
        firefox.kill('SIGKILL');
        await new Promise((r) => (firefox.exitCode === null && firefox.signalCode === null ? firefox.once('exit', r) : r()));
        fs.rmSync(profile, { recursive: true, force: true });
      }
    });
  } finally {
    if (server) server.close();
    fs.rmSync(dir, { recursive: true, force: true });
  }
}

// The keyboard reader's walk from the title through the whole issue.
async function keyboardOnly(engine, url) {
  const page = await engines.open(engine);
  try {
    await page.goto(url);
    await page.waitFor(() => window.vorna && window.vorna.screen && window.vorna.screen.kind === 'title', null, 20000);
    return (await walkIssue(page)).complete;
  } finally {
    await page.close();
  }
}

async function axeViolations(url) {
  let count = 0;
  for (const engine of ['chromium', 'firefox', 'webkit'].filter(engines.available)) {
    const page = await engines.open(engine);
    try {
      const found = await axeFindings(page, url);
      for (const line of found) console.error(`${engine}: ${line}`);
      count += found.length;
    } finally {
      await page.close();
    }
  }
  return count;
}

// Load of an address with a place to that place's first frame: nothing of the
// way there is drawn, so it is the first frame, once the screen is 2-4/3.
async function deeplinkMs(engine, url) {
  const page = await engines.open(engine);
  try {
    await page.goto(`${url}#2-4/3`);
    await page.waitFor(() => window.vorna && window.vorna.screen && window.vorna.screen.place === '2-4/3', null, 20000);
    const [frames, at] = await page.evaluate(() => [window.vorna.frames, window.vorna.firstFrameAt]);
    if (frames < 1) throw new Error(`${engine}: 2-4/3 reached with no frame drawn`);
    return at;
  } finally {
    await page.close();
  }
}

(async () => {
  const server = await serve(process.env.VORNA_WEB_SITE);
  const browser = await launch();
  try {
    const page = browser.context.pages()[0] || (await browser.context.newPage());
    const cdp = await browser.context.newCDPSession(page);
    await cdp.send('Network.enable');
    await cdp.send('Network.setCacheDisabled', { cacheDisabled: true });
    let bytes = 0;
    cdp.on('Network.loadingFinished', (e) => (bytes += e.encodedDataLength));
    await page.goto(`http://127.0.0.1:${server.address().port}/`);
    await h.waitForFrames(page, 1);
    const firstFrameBytes = bytes;
    const start = await page.evaluate(() => window.vorna.firstFrameAt);
    await page.waitForLoadState('networkidle');
    console.log(`ratio web_bytes ${firstFrameBytes}`);
    console.log(`ratio web_start_ms ${start.toFixed(1)}`);
    const url = `http://127.0.0.1:${server.address().port}/`;
    console.log(`ratio web_repeat_bytes ${await repeatBytes(url, server)}`);
    const single = fs.readFileSync(path.join(process.env.VORNA_WEB_SITE, 'vorna-0.html'));
    console.log(`ratio single_file_bytes ${zlib.gzipSync(single, { level: 9 }).length}`);
    if (engines.available('firefox')) {
      console.log(`ratio web_start_ms_firefox ${(await plainFirefoxStartMs(process.env.VORNA_WEB_SITE)).toFixed(1)}`);
      console.log(`ratio web_start_ms_firefox_driven ${(await median(5, () => startMs('firefox', url))).toFixed(1)}`);
    }
    if (engines.available('webkit')) {
      console.log(`ratio web_start_ms_webkit ${(await median(5, () => startMs('webkit', url))).toFixed(1)}`);
    }
    for (const engine of ['chromium', 'firefox', 'webkit']) {
      if (!engines.available(engine)) continue;
      const name = engine === 'chromium' ? 'deeplink_ms' : `deeplink_ms_${engine}`;
      console.log(`ratio ${name} ${(await deeplinkMs(engine, url)).toFixed(1)}`);
    }
    for (const engine of ['chromium', 'firefox', 'webkit']) {
      if (!engines.available(engine)) continue;
      const name = engine === 'chromium' ? 'keyboard_only_articles' : `keyboard_only_articles_${engine}`;
      console.log(`ratio ${name} ${await keyboardOnly(engine, url)}`);
    }
    console.log(`ratio axe_violations ${await axeViolations(url)}`);
    for (const engine of ['chromium', 'firefox', 'webkit']) {
      if (!engines.available(engine)) continue;
      const [first] = await tapRace(engine, url);
      console.log(`ratio tap_race_wrong${engine === 'chromium' ? '' : '_' + engine} ${first.wrong}`);
    }

    await page.keyboard.press('Space');
    await h.waitForStill(page, 1000);
    await cdp.send('Performance.enable');
    const busy = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
    const t0 = await busy();
    const w0 = Date.now();
    await page.waitForTimeout(10000);
    const cpu = (await busy()) - t0;
    console.log(`ratio web_idle_cpu_menu ${(cpu / ((Date.now() - w0) / 1000)).toFixed(4)}`);

    const one = h.slot(1);
    await h.click(page, one.x, one.y);
    await h.waitForStill(page);
    const before = await h.frames(page);
    await page.keyboard.down('ArrowRight');
    await page.waitForFunction((n) => window.vorna.frames > n, before, { polling: 'raf' });
    await page.waitForTimeout(2 * h.FRAME_MS);
    await page.keyboard.up('ArrowRight');
    // The first frame drawn after the key: the new page's first lines.
    const ms = await page.evaluate(() => window.vorna.frameAfterKey - window.vorna.keyAt);
    console.log(`ratio web_keypress_to_frame_frames ${(ms / h.FRAME_MS).toFixed(2)}`);
  } finally {
    await browser.close();
    server.close();
  }
})();
