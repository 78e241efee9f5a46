// Opens the demo gallery in headless Chromium and checks what a person would see: a contents list at the
// top and the timelines first; one section per example; running timer texts that tick and paused ones
// that stand still, every example that has a running timer drawn at a moment it moves; a ticked readout
// that is the picture `render` draws at that moment (same size, same place) when it gains a digit; the
// page's timer-text rules on the host's own table of cases; no text wider than its box; no sideways
// scroll on a phone; a dark page in dark mode (the control bar too, and the lock-screen panel apart from
// its card) with the pictures unchanged; the moment drawn said at the top; and an example that fails
// shown in its error box while the others are still drawn.
//
//   node tests/browser/gallery.test.mjs [path/to/tessary-live-activity]
import { execFileSync, spawnSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const executable = path.resolve(process.argv[2] ?? path.join(root, 'build', 'tessary-live-activity'));
const slack = 0.5; // points a text may exceed its box by
// At the gallery's moments (5 min 30 s after each start; the 5-minute timer at 2 min 30 s) these count
// down and up, ...
const runningExamples = ['clock-pomodoro-running.json', 'recording-recording.json', 'clock-timer-running.json'];
// ... and these stand still at their pause.
const stillExamples = ['clock-paused-with-paused-at.json', 'recording-recording-clock-stopped.json'];
// Timers that can gain or lose a digit: their readouts are checked against `render` on either side of
// the turn to ten minutes and to an hour, in every picture.
const turningExamples = ['clock-stopwatch-running.json', 'recording-recording.json', 'clock-pomodoro-running.json'];
// The pictures of a section, in order, and the files `render --format svg -o FOLDER` writes for them.
const pictureFiles = ['lockScreen.svg', 'expanded.svg', 'compact.svg', 'minimal.svg'];
const phoneWidth = 390;

const failures = [];
const fail = (message) => failures.push(message);

const guard = setTimeout(() => {
  console.error('gallery browser test: FAIL: took longer than 80 s');
  process.exit(1);
}, 80_000);

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-gallery-'));

// The timer texts of an SVG document as `render` wrote them: per picture, each timer's font size and
// characters, each with its cell's centre and baseline. A text set on several lines is one timer.
function renderedTimers(svg) {
  const timers = [];
  const textPattern = /<text ([^>]*data-timer-start[^>]*)>(.*?)<\/text>/gs;
  for (const [, attributes, body] of svg.matchAll(textPattern)) {
    const attribute = (name) => attributes.match(new RegExp(`(?:^| )${name}="([^"]*)"`))?.[1];
    const y = Number(attribute('y'));
    const cells = [...body.matchAll(/<tspan x="([^"]*)"[^>]*>([^<]*)<\/tspan>/g)]
      .map(([, x, character]) => ({ character: unescape(character), x: Number(x), y }));
    const key = ['data-timer-start', 'data-timer-end', 'data-timer-frame'].map(attribute).join('|');
    const same = timers.find((t) => t.key === key);
    if (same) same.cells.push(...cells);
    else timers.push({ key, fontSize: Number(attribute('font-size')), cells, tabular: cells.length > 0 });
  }
  return timers;
}
const unescape = (text) => text.replace(/&lt;/g, '<').replace(/&gt;/g, '>').replace(/&quot;/g, '"')
  .replace(/&#39;/g, "'").replace(/&amp;/g, '&');

// The same, read from the page: every picture of the section named `name`.
const pageTimers = (page, name) => page.evaluate((name) => {
  const section = gallery.sections.find((s) => s.data.name === name);
  return [...section.element.querySelectorAll('figure > svg')].map((svg) => {
    const timers = [];
    for (const text of svg.querySelectorAll('text[data-timer-start]')) {
      const key = [text.dataset.timerStart, text.dataset.timerEnd, text.dataset.timerFrame].join('|');
      const y = Number(text.getAttribute('y'));
      const cells = [...text.querySelectorAll('tspan')].map((tspan) => ({
        character: tspan.textContent,
        x: Number(tspan.getAttribute('x')),
        y: tspan.hasAttribute('y') ? Number(tspan.getAttribute('y')) : y,
      }));
      const same = timers.find((t) => t.key === key);
      if (same) same.cells.push(...cells);
      else timers.push({ key, fontSize: Number(text.getAttribute('font-size')), cells });
    }
    return timers;
  });
}, name);

const setMoment = (page, name, moment) => page.evaluate(({ name, moment }) => {
  gallery.setMoment(gallery.sections.find((s) => s.data.name === name), moment);
}, { name, moment });

// The moments on either side of each turn a timer's text takes in its range: to ten minutes, to an hour
// and to ten hours (counting up, the text gains a digit; counting down, it loses one). At ten hours the
// compact island's readout no longer fits one line: the page sets it on two, aligned as render does.
function turnMoments(timer) {
  const moments = [];
  const lower = Number(timer.timerStart), upper = Math.max(lower, Number(timer.timerEnd));
  for (const turn of [600, 3600, 36000]) {
    if (upper - lower < turn) continue;
    if (timer.timerCountsDown === 'true') moments.push([upper - turn, upper - turn + 1, turn]);
    else moments.push([lower + turn - 1, lower + turn, turn]);
  }
  return moments;
}

// Rendered numbers carry three decimals.
const near = (a, b) => Math.abs(a - b) <= 0.0015;

async function checkTurns(page) {
  for (const name of turningExamples) {
    const timerAttributes = await page.evaluate((name) => {
      const section = gallery.sections.find((s) => s.data.name === name);
      const text = section?.element.querySelector('text[data-timer-start]');
      return text ? { ...text.dataset } : null;
    }, name);
    if (!timerAttributes) {
      fail(`${name}: no timer text to turn`);
      continue;
    }
    const turns = turnMoments(timerAttributes);
    if (!turns.length) fail(`${name}: its timer never shows ten minutes`);
    for (const [before, after, turn] of turns) {
      const sizes = [];
      for (const moment of [before, after]) {
        const folder = path.join(work, `render-${name}-${moment}`);
        execFileSync(executable, ['render', path.join('examples', name), '--at', String(moment), '--format', 'svg',
          '-o', folder], { cwd: root });
        await setMoment(page, name, moment);
        const onPage = await pageTimers(page, name);
        const drawn = pictureFiles.map((file) => renderedTimers(fs.readFileSync(path.join(folder, file), 'utf8')));
        sizes.push(onPage.map((picture) => picture.map((timer) => timer.fontSize)));
        drawn.forEach((timers, p) => {
          const where = `${name} at ${moment} (${pictureFiles[p]})`;
          if (timers.length !== onPage[p].length) {
            fail(`${where}: render draws ${timers.length} timer texts, the page ${onPage[p].length}`);
            return;
          }
          timers.forEach((expected, t) => {
            const shown = onPage[p][t];
            if (!expected.tabular) fail(`${where}: render drew the timer without tabular cells`);
            const text = (cells) => cells.map((c) => c.character).join('');
            if (text(shown.cells) !== text(expected.cells))
              fail(`${where}: the page shows "${text(shown.cells)}", render "${text(expected.cells)}"`);
            else if (!near(shown.fontSize, expected.fontSize))
              fail(`${where}: "${text(shown.cells)}" at ${shown.fontSize} pt on the page, ${expected.fontSize} pt by render`);
            else {
              const off = shown.cells.findIndex((c, i) => !near(c.x, expected.cells[i].x) || !near(c.y, expected.cells[i].y));
              if (off >= 0)
                fail(`${where}: "${shown.cells[off].character}" of "${text(shown.cells)}" at ` +
                  `${shown.cells[off].x}, ${shown.cells[off].y} on the page, at ${expected.cells[off].x}, ` +
                  `${expected.cells[off].y} by render`);
            }
          });
        });
      }
      // The readout keeps its size across the turn to ten minutes and to an hour, in every picture (at ten
      // hours it may have to shrink, as render's does).
      if (turn > 3600) continue;
      const [was, is] = sizes;
      was.forEach((picture, p) => picture.forEach((size, t) => {
        if (is[p]?.[t] !== undefined && !near(size, is[p][t]))
          fail(`${name} (${pictureFiles[p]}): the readout went from ${size} to ${is[p][t]} pt at ${after}`);
      }));
    }
  }
}

// CIELAB lightness (0 black … 100 white) of a CSS colour "rgb(r, g, b)".
function lightnessStar(color) {
  const linear = color.match(/\d+(\.\d+)?/g).slice(0, 3).map(Number).map((c) => {
    const v = c / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  const y = 0.2126 * linear[0] + 0.7152 * linear[1] + 0.0722 * linear[2];
  return y > 216 / 24389 ? 116 * Math.cbrt(y) - 16 : (24389 / 27) * y;
}

// A first visit: the contents list comes first, links every section in order, and the timelines follow
// it at once, the first of them on the first screen of a computer and, with the contents folded, of a
// phone.
async function checkFirstVisit(page, headings) {
  const contents = await page.evaluate(() => {
    const nav = document.querySelector('nav.contents');
    if (!nav) return null;
    const before = nav.compareDocumentPosition(document.querySelector('main')) & Node.DOCUMENT_POSITION_FOLLOWING;
    return {
      before: Boolean(before),
      open: nav.querySelector('details').open,
      links: [...nav.querySelectorAll('a')].map((a) => {
        const target = document.getElementById(decodeURIComponent(a.hash.slice(1)));
        return { text: a.textContent, target: target?.matches('section') ? target.querySelector('h2').textContent : null };
      }),
    };
  });
  if (!contents) return fail('no contents list');
  if (!contents.before) fail('the contents list is not above the sections');
  if (!contents.open) fail('the contents list is folded on a computer');
  if (JSON.stringify(contents.links.map((l) => l.text)) !== JSON.stringify(headings))
    fail(`the contents list ${JSON.stringify(contents.links.map((l) => l.text))}, not the sections`);
  contents.links.filter((l) => l.target !== l.text).forEach((l) => fail(`the contents' "${l.text}" leads to ${l.target}`));

  const firstTimeline = () => page.evaluate(() => {
    const sections = [...document.querySelectorAll('main > section')];
    const index = sections.findIndex((s) => s.querySelector('.scrubber'));
    return { index, top: index < 0 ? null : sections[index].getBoundingClientRect().top + window.scrollY,
      screen: window.innerHeight, folded: !document.querySelector('nav.contents details').open };
  });
  const wide = await firstTimeline();
  if (wide.index !== 0) fail(`the first section with a scrubber is section ${wide.index}, not the first`);
  if (!(wide.top < wide.screen)) fail(`the first timeline starts at ${wide.top} px, below the first screen (${wide.screen} px)`);
  const size = page.viewportSize();
  await page.setViewportSize({ width: phoneWidth, height: 844 });
  await page.reload();
  const phone = await firstTimeline();
  if (!phone.folded) fail('the contents list is open on a phone, a screen long');
  if (!(phone.top < phone.screen)) fail(`on a phone the first timeline starts at ${phone.top} px, below the first screen`);
  await page.setViewportSize(size);
  await page.reload();
}

// Every section with a timer that is not paused is drawn at a moment where one of its shown timer texts
// runs: within its range, so that the first visit sees it tick.
async function checkEverythingMoves(page) {
  const still = await page.evaluate(() => gallery.sections.flatMap((section) => {
    if (!section.element || typeof section.data.renderedAt !== 'number') return [];
    const at = section.data.renderedAt;
    const texts = [...section.element.querySelectorAll('text[data-timer-start]')];
    const runs = (t) => t.dataset.timerPause === undefined;
    if (!texts.some(runs)) return []; // only paused timers: nothing can move
    const moving = texts.some((t) => runs(t) && !t.closest('figure').hidden
      && Number(t.dataset.timerStart) <= at && at < Math.max(Number(t.dataset.timerStart), Number(t.dataset.timerEnd)));
    return moving ? [] : [section.data.name];
  }));
  still.forEach((name) => fail(`${name}: drawn at a moment where none of its timers moves`));
}

// The control bar takes the page's colours and the lock-screen panel stands apart from its card, by 10
// steps of lightness at least.
async function checkBarAndPanels(page, scheme) {
  const looks = await page.evaluate(() => {
    const form = document.querySelector('form.environment');
    return {
      page: getComputedStyle(document.body).backgroundColor,
      bar: getComputedStyle(form).backgroundColor,
      label: getComputedStyle(form.querySelector('label')).color,
      panels: [...document.querySelectorAll('section')].flatMap((section) =>
        [...section.querySelectorAll('figure')].filter((f) => f.querySelector('figcaption')?.textContent === 'lock screen')
          .map((figure) => ({ name: section.querySelector('h2').textContent,
            panel: getComputedStyle(figure.querySelector('svg > path')).fill,
            card: getComputedStyle(section).backgroundColor }))),
    };
  });
  if (looks.bar !== looks.page) fail(`${scheme} mode: the control bar is ${looks.bar} on a page of ${looks.page}`);
  if (Math.abs(lightnessStar(looks.label) - lightnessStar(looks.bar)) < 40)
    fail(`${scheme} mode: the control bar's labels (${looks.label}) hardly show on it (${looks.bar})`);
  if (!looks.panels.length) fail(`${scheme} mode: no lock-screen picture found`);
  for (const { name, panel, card } of looks.panels)
    if (Math.abs(lightnessStar(panel) - lightnessStar(card)) < 10)
      fail(`${scheme} mode, ${name}: the lock-screen panel ${panel} vanishes into its card ${card}`);
}

// The page's own timer-text rules against the host's table of cases.
async function checkTimerRules(page) {
  const table = JSON.parse(fs.readFileSync(path.join(root, 'tests/platform/ui/timer_text_cases.json'), 'utf8'));
  const wrong = await page.evaluate((table) => {
    const moment = (v) => (typeof v === 'string' ? Number(v) : v); // "Infinity", "-Infinity", "NaN"
    const out = [];
    for (const c of table.timers) {
      const timer = { start: moment(c.lower), end: moment(c.upper), pause: c.pause === null ? null : moment(c.pause),
        countsDown: c.countsDown, showsHours: c.showsHours };
      const text = gallery.timerText(timer, moment(c.now));
      if (text !== c.text) out.push(`${c.group}/${c.name}: "${text}", the host "${c.text}"`);
    }
    for (const c of table.durations) {
      const text = gallery.timerDurationText(c.seconds, c.showsHours);
      if (text !== c.text) out.push(`${c.seconds} s: "${text}", the host "${c.text}"`);
    }
    return out;
  }, table);
  wrong.forEach((w) => fail(`timer-text rules: ${w}`));
  if (table.timers.length < 10) fail('timer-text rules: the table of cases is missing');
}

const launch = () => chromium.launchPersistentContext(path.join(work, `profile-${Math.random()}`), {
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});

let context;
try {
  const examples = [
    ...fs.readdirSync(path.join(root, 'examples', 'timelines')).filter((name) => name.endsWith('.jsonl')).sort(),
    ...fs.readdirSync(path.join(root, 'examples')).filter((name) => name.endsWith('.json')).sort(),
  ];
  const gallery = path.join(work, 'gallery');
  const printed = execFileSync(executable, ['demo', '-o', gallery], { cwd: root, encoding: 'utf8' }).trim();
  if (path.resolve(root, printed) !== path.join(gallery, 'index.html'))
    fail(`demo printed "${printed}", not the page it wrote`);

  context = await launch();
  const page = context.pages()[0] ?? (await context.newPage());
  const scriptErrors = [];
  page.on('pageerror', (error) => scriptErrors.push(error.message));
  await page.emulateMedia({ colorScheme: 'light' });
  await page.goto(pathToFileURL(path.join(gallery, 'index.html')).href);

  // One section per example, in order, none of them an error box; the moment drawn at the top.
  // After them, the rows of other devices and of two activities together.
  const headings = await page.$$eval('section > h2', (nodes) => nodes.map((node) => node.textContent));
  const rows = ['watch Smart Stack', 'CarPlay', 'StandBy', 'a recording and a pomodoro together'];
  if (JSON.stringify(headings) !== JSON.stringify([...examples, ...rows]))
    fail(`sections ${JSON.stringify(headings)} are not the examples ${JSON.stringify(examples)} and the rows`);
  await checkFirstVisit(page, headings);
  await checkEverythingMoves(page);
  const errorBoxes = await page.$$eval('section .error', (nodes) => nodes.map((node) => node.textContent));
  if (errorBoxes.length) fail(`error boxes on the page: ${errorBoxes.join(' | ')}`);

  // No id twice on the page, and every reference to one (a gradient, a clip, a filter) finds it in its
  // own picture: a reference finds the first element of its id, which a hidden picture does not draw.
  const ids = await page.evaluate(() => {
    const counts = new Map();
    for (const node of document.querySelectorAll('[id]')) counts.set(node.id, (counts.get(node.id) ?? 0) + 1);
    const duplicates = [...counts].filter(([, count]) => count > 1).map(([id]) => id);
    const elsewhere = [];
    for (const svg of document.querySelectorAll('figure > svg'))
      for (const node of svg.querySelectorAll('*'))
        for (const attribute of node.attributes)
          for (const [, id] of attribute.value.matchAll(/url\(#([^)]+)\)/g))
            if (!svg.querySelector(`[id="${CSS.escape(id)}"]`)) elsewhere.push(id);
    return { duplicates, elsewhere };
  });
  if (ids.duplicates.length)
    fail(`${ids.duplicates.length} ids are used twice on the page: ${ids.duplicates.slice(0, 5).join(', ')}`);
  if (ids.elsewhere.length)
    fail(`pictures refer to ids outside themselves: ${ids.elsewhere.slice(0, 5).join(', ')}`);
  const top = await page.$eval('header .moment', (node) => node.textContent).catch(() => '');
  if (!top.includes('+5m30s')) fail(`the top of the page does not say the moment drawn: "${top}"`);
  const sectionMoment = await page.$eval('section .moment', (node) => node.textContent).catch(() => '');
  if (!/drawn at \d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ; showing \d{4}-/.test(sectionMoment))
    fail(`a section does not say the moment it shows: "${sectionMoment}"`);

  const timerTexts = (name) =>
    page.$$eval('section', (sections, name) => {
      const section = sections.find((s) => s.querySelector('h2').textContent === name);
      return section ? [...section.querySelectorAll('text[data-timer-start]')].map((t) => t.textContent) : null;
    }, name);

  const before = new Map();
  for (const name of [...runningExamples, ...stillExamples]) {
    const texts = await timerTexts(name);
    if (!texts?.length) fail(`${name}: no timer text on the page`);
    before.set(name, texts ?? []);
  }
  const started = Date.now();

  // A running timer's text changes within two seconds.
  for (const name of runningExamples) {
    try {
      await page.waitForFunction(
        ({ name, first }) => {
          const section = [...document.querySelectorAll('section')].find(
            (s) => s.querySelector('h2').textContent === name);
          const texts = [...section.querySelectorAll('text[data-timer-start]')].map((t) => t.textContent);
          return texts.length === first.length && texts.every((text, i) => text !== first[i]);
        },
        { name, first: before.get(name) },
        { timeout: Math.max(1, 2000 - (Date.now() - started)), polling: 50 });
    } catch {
      fail(`${name}: timer texts ${JSON.stringify(before.get(name))} did not all change within 2 s ` +
        `(now ${JSON.stringify(await timerTexts(name))})`);
    }
  }

  // Paused and ended ones do not, over the same span and a bit more.
  await page.waitForTimeout(Math.max(0, 2200 - (Date.now() - started)));
  for (const name of stillExamples) {
    const now = await timerTexts(name);
    if (JSON.stringify(now) !== JSON.stringify(before.get(name)))
      fail(`${name}: still timer texts moved from ${JSON.stringify(before.get(name))} to ${JSON.stringify(now)}`);
  }

  await checkTurns(page);
  await checkTimerRules(page);

  // No text, ticked or not, is wider than the box the layout gave it or leaves it sideways; a timer text
  // the page set on several lines holds them all, each at its own baseline, and each line stays inside.
  const overflows = await page.$$eval('text[data-box]', (texts, slack) =>
    texts.flatMap((text) => {
      if (!text.textContent) return []; // the further lines of a timer that the page set on one
      const [x, , width] = text.dataset.box.split(' ').map(Number);
      // The characters' advances, not their ink: a glyph's ink may overhang its advance by design
      // (an Arabic alef with hamza, an emoji), as it does on the phone.
      const lines = new Map(); // baseline -> its characters' extent
      for (let i = 0; i < text.getNumberOfChars(); i++) {
        const start = text.getStartPositionOfChar(i);
        const line = lines.get(start.y) ?? { left: Infinity, right: -Infinity };
        for (const point of [start, text.getEndPositionOfChar(i)]) {
          line.left = Math.min(line.left, point.x);
          line.right = Math.max(line.right, point.x);
        }
        lines.set(start.y, line);
      }
      const where = `${text.closest('section').querySelector('h2').textContent} "${text.textContent}"`;
      const length = text.getComputedTextLength();
      if (lines.size === 1 && length > width + slack)
        return [`${where}: ${length.toFixed(2)} pt long in a box ${width} pt wide`];
      for (const { left, right } of lines.values())
        if (left < x - slack || right > x + width + slack)
          return [`${where}: spans ${left.toFixed(2)}..${right.toFixed(2)}, its box ${x}..${x + width}`];
      return [];
    }), slack);
  overflows.forEach(fail);

  // Dark mode darkens the page and leaves every picture as it was.
  const looks = () => page.evaluate(() => ({
    background: getComputedStyle(document.body).backgroundColor,
    text: getComputedStyle(document.body).color,
    card: getComputedStyle(document.querySelector('section')).backgroundColor,
    pictures: [...document.querySelectorAll('figure > svg *')].map((node) => {
      const style = getComputedStyle(node);
      return `${style.fill} ${style.stroke} ${style.opacity}`;
    }).join(';'),
  }));
  const lightness = (color) => {
    const [r, g, b] = color.match(/\d+(\.\d+)?/g).map(Number);
    return (0.2126 * r + 0.7152 * g + 0.0722 * b) / 255;
  };
  const light = await looks();
  await page.emulateMedia({ colorScheme: 'dark' });
  const dark = await looks();
  if (!(lightness(dark.background) < 0.2 && lightness(dark.card) < 0.25 && lightness(dark.text) > 0.8))
    fail(`dark mode: page ${dark.background}, sections ${dark.card}, text ${dark.text}: not a dark page`);
  if (!(lightness(light.background) > 0.8 && lightness(light.text) < 0.2))
    fail(`light mode: page ${light.background}, text ${light.text}: not a light page`);
  if (dark.pictures !== light.pictures) fail('dark mode changes the pictures');
  for (const scheme of ['dark', 'light']) {
    await page.emulateMedia({ colorScheme: scheme });
    await checkBarAndPanels(page, scheme);
  }
  await page.emulateMedia({ colorScheme: 'light' });

  // On a phone, nothing makes the page scroll sideways.
  await page.setViewportSize({ width: phoneWidth, height: 844 });
  const overflow = await page.evaluate(() => {
    const width = document.documentElement.clientWidth;
    const wider = [...document.querySelectorAll('body *')].filter((node) => node.getBoundingClientRect().right > width + 0.5)
      .slice(0, 3).map((node) => `<${node.tagName.toLowerCase()} class="${node.getAttribute('class') ?? ''}">`);
    return { scroll: document.documentElement.scrollWidth, width, wider };
  });
  if (overflow.scroll > phoneWidth || overflow.wider.length)
    fail(`at ${phoneWidth} px the page is ${overflow.scroll} px wide: ${overflow.wider.join(', ')}`);

  if (scriptErrors.length) fail(`script errors: ${scriptErrors.join(' | ')}`);

  // An example that cannot be read gets its error in its box, the others are still drawn, and demo
  // says so with status 1 after writing the page.
  const broken = path.join(work, 'broken.json');
  fs.writeFileSync(broken, '{"attributesType":"RecordingActivityAttributes","attributes":');
  const withError = path.join(work, 'with-error');
  const failed = spawnSync(executable, ['demo', '-o', withError, broken, 'examples/recording-recording.json'],
    { cwd: root, encoding: 'utf8' });
  if (failed.status !== 1) fail(`demo with a broken example exited ${failed.status}, not 1`);
  if (!fs.existsSync(path.join(withError, 'index.html'))) {
    fail('demo with a broken example wrote no page');
  } else {
    await page.goto(pathToFileURL(path.join(withError, 'index.html')).href);
    const shown = await page.evaluate(() => [...document.querySelectorAll('section')].map((section) => ({
      name: section.querySelector('h2').textContent,
      error: section.querySelector('.error')?.textContent ?? null,
      pictures: section.querySelectorAll('figure > svg').length,
    })));
    const [bad, good] = shown;
    if (!bad?.error?.includes('does not decode')) fail(`the broken example's box says ${JSON.stringify(bad?.error)}`);
    if (bad?.pictures !== 0) fail('the broken example has pictures');
    if (good?.error !== null || good?.pictures !== 4) fail(`the good example beside it: ${JSON.stringify(good)}`);
    if (scriptErrors.length) fail(`script errors with an error box: ${scriptErrors.join(' | ')}`);
  }

  if (!failures.length)
    console.log(`gallery browser test: ok (${headings.length} sections, ticking and paused timers, readouts as ` +
      `render draws them across the turns, the host's timer-text cases, every text in its box, ${phoneWidth} px, ` +
      'dark mode, an error in its box)');
} catch (error) {
  fail(error.stack ?? String(error));
} finally {
  await context?.close();
  fs.rmSync(work, { recursive: true, force: true });
  clearTimeout(guard);
}

for (const failure of failures.slice(0, 20)) console.error(`gallery browser test: FAIL: ${failure}`);
if (failures.length > 20) console.error(`gallery browser test: FAIL: ... and ${failures.length - 20} more`);
process.exit(failures.length ? 1 : 0);
