// The reading pane: the text of the screen in front of the reader, in Polish
// or, behind a switch, in English, in a polite live region, so that a screen
// reader hears each new page and each menu's entries. A page's text is the
// text edition's block of that page; a menu's, the labels of its hot spots.
// It only reads what the page says of the screen (window.vorna.screen and the
// 'vorna-screen' event) and never gives the magazine anything.
'use strict';
(function () {
  var pane = document.getElementById('pane');
  var polish = document.getElementById('pane-pl');
  var english = document.getElementById('pane-en');
  var toggle = document.getElementById('pane-english');
  var edition = document.getElementById('issue-text');
  if (!pane || !polish || !english || !toggle) return;
  var text = null;  // the text edition's element, once there
  var textFailed = false;
  var reading = null;  // the text's fetch, once begun
  var shown = null;  // the screen the pane last showed

  // The labels of the magazine's own buttons, in English; a section keeps its
  // Polish name.
  var englishLabels = {
    start: 'open the issue',
    credits: 'logo: who made the issue',
    close: 'close',
    prev: 'previous page',
    next: 'next page',
    sectionMenu: 'section menu',
    mainMenu: 'main menu',
    exit: 'exit',
  };

  function element(name, content, lang) {
    var e = document.createElement(name);
    if (content) e.textContent = content;
    if (lang) e.lang = lang;
    return e;
  }

  function paragraph(words) {
    return element('p', words);
  }

  // The text edition: in the single file it is in the page; the site fetches
  // the same page that the reader's link opens.
  function readText() {
    if (!edition) return Promise.resolve(null);
    var source = edition.getAttribute('data-src');
    if (!source) return Promise.resolve(edition);
    return fetch(source)
      .then(function (r) {
        if (!r.ok) throw new Error(r.status);
        return r.text();
      })
      .then(function (html) {
        return new DOMParser().parseFromString(html, 'text/html').getElementById('issue-text');
      });
  }

  function article(screen) {
    return text && text.querySelector('#artykul-' + screen.section + '-' + screen.article);
  }

  // A page's block of paragraphs, Polish or English, copied; null while the
  // text is not there.
  function pageText(screen, inEnglish) {
    var a = article(screen);
    var place = screen.section + '-' + screen.article + '/' + screen.page;
    var block = a && a.querySelector((inEnglish ? ':scope > details.english > ' : ':scope > ') +
                                     'div.page[data-page="' + place + '"]');
    if (!block) return null;
    var copy = document.importNode(block, true);
    copy.removeAttribute('class');
    copy.removeAttribute('data-page');
    return copy;
  }

  function titles(screen) {
    var a = article(screen);
    var fallback = screen.title.replace(/^VORNA #0 – /, '').replace(/ \(\d+\/\d+\)$/, '');
    var h = a && a.querySelector('h3');
    var en = a && a.querySelector('details.english');
    return {
      pl: h ? h.textContent : fallback,
      en: en && en.getAttribute('data-title') ? en.getAttribute('data-title') : fallback,
    };
  }

  // A nickname as a name: ZGRZYT is Zgrzyt.
  function nick(name) {
    return name.charAt(0) + name.slice(1).toLowerCase();
  }

  // A menu's entries (its hot spots' labels in reading order, each once):
  // those that open a section or an article, or the other ways on.
  function entries(screen, inEnglish, opening) {
    var list = document.createElement('ul');
    var seen = {};
    screen.hotSpots.forEach(function (spot) {
      if ((spot.action === 'section' || spot.action === 'article') !== opening) return;
      if (seen[spot.label]) return;
      seen[spot.label] = true;
      var item = element('li', spot.label);
      if (inEnglish) {
        var title = null;
        if (spot.action === 'article') {
          var a = text && text.querySelector('#artykul-' + screen.section + '-' + spot.target + ' details.english');
          title = a && a.getAttribute('data-title');
        } else if (spot.action !== 'section') {
          title = englishLabels[spot.action];
        }
        if (title) item.textContent = title;
        else item.lang = 'pl';  // a section's name, or a title with no translation
      }
      list.appendChild(item);
    });
    return list;
  }

  // What the pane says of a screen, in one language: its parts in order.
  function describe(screen, inEnglish) {
    var say = function (pl, en) {
      return inEnglish ? en : pl;
    };
    switch (screen.kind) {
      case 'title':
        return [element('h3', 'VORNA #0'),
                paragraph(say('Strona tytułowa. Dowolny klawisz albo kliknięcie otwiera numer.',
                              'The title page. Any key or a click opens the issue.'))];
      case 'main':
        return [element('h3', say('Menu główne', 'Main menu')),
                paragraph(say('Działy numeru:', 'The sections of the issue (their names are Polish):')),
                entries(screen, inEnglish, true),
                paragraph(say('Poza tym:', 'Also:')), entries(screen, inEnglish, false)];
      case 'section': {
        var name = screen.title.replace(/^VORNA #0 – /, '');
        var heading = element('h3', say('Dział: ', 'Section: '));
        heading.appendChild(element('span', name, inEnglish ? 'pl' : ''));
        return [heading, paragraph(say('Artykuły:', 'Articles:')), entries(screen, inEnglish, true),
                paragraph(say('Poza tym:', 'Also:')), entries(screen, inEnglish, false)];
      }
      case 'page': {
        var t = titles(screen);
        var parts = [element('h3', inEnglish ? t.en : t.pl),
                     paragraph(say('Strona ' + screen.page + ' z ' + screen.pages,
                                   'Page ' + screen.page + ' of ' + screen.pages))];
        var body = pageText(screen, inEnglish);
        if (!body && textFailed) {
          body = paragraph(say('Nie udało się pobrać tekstu strony; jest w tekście numeru.',
                               'The text of the page could not be fetched; it is in the issue as text.'));
        }
        parts.push(body || paragraph(say('Tekst strony się wczytuje.', 'The text of the page is loading.')));
        return parts;
      }
      case 'credits':
        return [element('h3', say('Autorzy numeru', 'Who made the issue')),
                paragraph(say('Kod: ' + nick(screen.credits.code) + '. Grafika: ' + nick(screen.credits.graphics) +
                                  '. Wydanie grupy ' + nick(screen.credits.group) + '.',
                              'Code: ' + nick(screen.credits.code) + '. Graphics: ' + nick(screen.credits.graphics) +
                                  '. Published by the group ' + nick(screen.credits.group) + '.')),
                paragraph(say('Kliknięcie zamyka obrazek.', 'A click closes the picture.'))];
      case 'leaving':
        return [element('h3', say('Wyjście', 'Leaving')),
                paragraph(say('Magazyn się zamyka.', 'The magazine closes.'))];
    }
    return null;  // between screens: the last one stays
  }

  function fill(target, parts) {
    target.textContent = '';
    parts.forEach(function (part) {
      target.appendChild(part);
    });
  }

  // The text is fetched once the reader is past the title: the start is over
  // by then, and the first article is still a menu or two away.
  function readTextOnce() {
    if (reading) return;
    reading = readText()
      .then(function (root) {
        text = root;
        pane.setAttribute('data-text', root ? 'yes' : 'no');
        if (shown) show(shown);
      })
      .catch(function () {
        textFailed = true;
        pane.setAttribute('data-text', 'no');
        if (shown) show(shown);
      });
  }

  function show(screen) {
    if (!screen) return;
    if (screen.kind !== 'title' && screen.kind !== 'none') readTextOnce();
    var pl = describe(screen, false);
    if (!pl) return;
    shown = screen;
    fill(polish, pl);
    fill(english, describe(screen, true));
    pane.setAttribute('data-place', screen.place);
    pane.setAttribute('data-kind', screen.kind);
  }

  function setEnglish(on) {
    toggle.setAttribute('aria-pressed', on ? 'true' : 'false');
    english.hidden = !on;
    polish.hidden = on;
  }

  toggle.addEventListener('click', function () {
    setEnglish(toggle.getAttribute('aria-pressed') !== 'true');
  });
  window.addEventListener('vorna-screen', function (e) {
    show(e.detail);
  });
  show(window.vorna && window.vorna.screen);
})();
