// A hundred alternating taps on the page buttons, with no pause between them,
// turn each page the way they name: as touch taps where the engine has real
// touch, and as pointer events sent in one turn.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const engines = require('./engines.js');
const { serve } = require('./static_server.js');
const { tapRace, TAPS } = require('./tap_race.js');

for (const engine of engines.chosen()) {
  test(`alternating taps on the page buttons turn each page the way they name in ${engine}`, { skip: !engines.available(engine) && `no ${engine} here` }, async (t) => {
    const server = await serve(process.env.VORNA_WEB_SITE, 0, '/');
    try {
      const results = await tapRace(engine, `http://127.0.0.1:${server.address().port}/`, (why) => t.diagnostic(why));
      for (const { way, wrong, pages } of results) {
        assert.equal(wrong, 0, `${way}: ${wrong} of ${TAPS} taps led to another page: ${pages.join(' ')}`);
        assert.equal(pages.length, TAPS, `${way}: a page turned with no tap`);
      }
    } finally {
      await new Promise((r) => server.close(r));
    }
  });
}
