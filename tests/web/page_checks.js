// Checks that run inside the page in any engine: plain functions with no
// outer names, as WebDriver sends them as source.
'use strict';

const inPage = {
  // The picture's pixels that are not black.
  litPixels: function () {
    const d = document.getElementById('picture').getContext('2d').getImageData(0, 0, 320, 200).data;
    let lit = 0;
    for (let i = 0; i < d.length; i += 4) if (d[i] | d[i + 1] | d[i + 2]) ++lit;
    return lit;
  },

  // Whether the picture changes by more than 1000 pixels within `count` new
  // frames: each frame is looked at, as the wave comes back every 50.
  moves: async function (count) {
    const look = () => document.getElementById('picture').getContext('2d').getImageData(0, 0, 320, 200).data;
    const first = look();
    for (let k = 0; k < count; ++k) {
      const n = window.vorna.frames;
      const end = performance.now() + 2000;
      while (window.vorna.frames === n && performance.now() < end) await new Promise((r) => setTimeout(r, 5));
      const now = look();
      let differ = 0;
      for (let i = 0; i < now.length; i += 4) {
        if (now[i] !== first[i] || now[i + 1] !== first[i + 1] || now[i + 2] !== first[i + 2]) ++differ;
      }
      if (differ > 1000) return true;
    }
    return false;
  },
};

module.exports = { inPage };
