// The web edition's figures, one `ratio NAME VALUE` line each:
//   web_bytes                      bytes a first visit transfers, gzip as the server sends it
//   web_start_ms                   page load to the title's first frame on the canvas
//   web_idle_cpu_menu              the renderer's busy time per second while the main menu waits (10 s)
//   web_keypress_to_frame_frames   Right down to the next page on the canvas, in 70 Hz frames
// VORNA_WEB_SITE names the built site.
'use strict';
const { serve } = require('./static_server.js');
const { launch } = require('./browser.js');
const h = require('./harness.js');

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
    const start = await page.evaluate(() => window.vorna.firstFrameAt);
    await page.waitForLoadState('networkidle');
    console.log(`ratio web_bytes ${bytes}`);
    console.log(`ratio web_start_ms ${start.toFixed(1)}`);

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
