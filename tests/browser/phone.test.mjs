// Runs `phone` on free ports with a scratch state folder and opens its page in headless Chromium: pushed
// starts show on the lock screen within 50 ms of their 200 (the median of 50; the figures are printed),
// a click on a recording's Stop button stops it through the app interface, the app panel starts, pauses,
// resumes and ends a timer, a stale date passes by itself, the island's pieces expand on a click, the
// display controls draw the pictures again, timer texts tick, and the page fits a phone's width in dark
// mode. SIGTERM then ends the
// phone with status 0.
//
//   node tests/browser/phone.test.mjs [path/to/tessary-live-activity]
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http2 from 'node:http2';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');
const executable = path.resolve(process.argv[2] ?? path.join(root, 'build', 'tessary-live-activity'));
const pushes = 50;
const budgetMs = 50;

const failures = [];
const fail = (message) => failures.push(message);
const guard = setTimeout(() => {
  console.error('phone browser test: FAIL: took longer than 100 s');
  process.exit(1);
}, 100_000);

const referenceDate = Date.UTC(2001, 0, 1) / 1000;
const since2001 = () => Date.now() / 1000 - referenceDate;
const clock = () => performance.timeOrigin + performance.now();
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];

const work = fs.mkdtempSync(path.join(os.tmpdir(), 'tessary-phone-page-'));
const state = path.join(work, 'state');
let phone;
let context;
let client;
try {
  phone = spawn(executable, ['phone', '--state', state, '--push', '127.0.0.1:0', '--page', '127.0.0.1:0',
    '--cleartext'], { stdio: ['ignore', 'pipe', 'pipe'] });
  let stderr = '';
  phone.stderr.on('data', (chunk) => { stderr += chunk; });
  const exited = new Promise((resolve) => phone.on('exit', (code, signal) => resolve({ code, signal })));
  const summary = await new Promise((resolve, reject) => {
    let out = '';
    phone.stdout.on('data', (chunk) => {
      out += chunk;
      if (out.includes('\n')) resolve(JSON.parse(out.slice(0, out.indexOf('\n'))));
    });
    phone.on('exit', () => reject(new Error(`phone ended before it listened: ${stderr}`)));
  });
  const pageUrl = summary.page;
  const jwt = execFileSync(executable, ['provider-token', '--state', state], { encoding: 'utf8' }).trim();

  client = http2.connect(summary.push);
  const push = (token, body) => new Promise((resolve, reject) => {
    const request = client.request({ ':method': 'POST', ':path': `/3/device/${token}`,
      authorization: `bearer ${jwt}`, 'apns-topic': summary.topic, 'apns-push-type': 'liveactivity' });
    const sent = clock();
    let answer;
    request.on('response', (headers) => { answer = { status: headers[':status'], sent, at: clock() }; });
    request.on('data', () => {});
    request.on('end', () => resolve(answer));
    request.on('error', reject);
    request.end(JSON.stringify(body));
  });
  const app = async (method, pathname, body) => {
    const response = await fetch(new URL(pathname, pageUrl), { method, body: body && JSON.stringify(body) });
    return { status: response.status, json: await response.json() };
  };
  const recordingStart = (noteName) => {
    const now = since2001();
    return { aps: { timestamp: Math.floor(now + referenceDate), event: 'start',
      'attributes-type': 'RecordingActivityAttributes', attributes: { noteName, noteID: noteName },
      'content-state': { phase: 'recording', startedAt: Math.floor(now), statusText: 'Recording', stopTitle: 'Stop' },
      alert: { title: noteName, body: 'Recording' }, 'input-push-token': 1 } };
  };

  context = await chromium.launchPersistentContext(path.join(work, 'profile'), {
    executablePath: '/usr/bin/chromium',
    headless: true,
    colorScheme: 'dark',
    viewport: { width: 1200, height: 900 },
    args: ['--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync'],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  const scriptErrors = [];
  page.on('pageerror', (error) => scriptErrors.push(error.stack ?? error.message));
  await page.goto(pageUrl);
  await page.waitForSelector('header .connection[data-state="live"]');

  // The lock screen's texts, and when one of them first reads `name` (the page's clock, ms since 1970).
  const lockScreenTexts = () => page.$$eval('figure[data-surface="lockScreen"] svg text', (texts) =>
    texts.map((text) => text.textContent));
  const shownAt = (name) => page.evaluate((name) => new Promise((resolve) => {
    const figure = document.querySelector('figure[data-surface="lockScreen"]');
    const shows = () => [...figure.querySelectorAll('svg text')].some((text) => text.textContent === name);
    const observer = new MutationObserver(() => {
      if (!shows()) return;
      observer.disconnect();
      resolve(performance.timeOrigin + performance.now());
    });
    observer.observe(figure, { childList: true, subtree: true });
    if (shows()) resolve(performance.timeOrigin + performance.now());
  }), name);
  const gone = (name) => page.waitForFunction((name) =>
    ![...document.querySelectorAll('figure[data-surface="lockScreen"] svg text')].some((t) => t.textContent === name),
  name);

  // Pushed starts, each ended and dismissed at once by the app before the next, so that the lock screen
  // shows one at a time.
  const afterAnswer = [];
  const afterSending = [];
  for (let i = 0; i < pushes; ++i) {
    const name = `Pushed ${i}`;
    const seen = shownAt(name);
    const answer = await push(summary.pushToStartTokens.RecordingActivityAttributes, recordingStart(name));
    if (answer.status !== 200) {
      fail(`push ${i} answered ${answer.status}`);
      break;
    }
    const at = await seen;
    afterAnswer.push(at - answer.at);
    afterSending.push(at - answer.sent);
    const { json } = await app('GET', '/app/activities');
    const started = json.activities.find((activity) => activity.attributes.noteName === name);
    await app('POST', `/app/activities/${started.id}/end`, { dismissalPolicy: 'immediate' });
    await gone(name);
  }
  afterAnswer.sort((a, b) => a - b);
  afterSending.sort((a, b) => a - b);
  const figures = (sorted) => `p50 ${percentile(sorted, 50).toFixed(1)} ms, p99 ${percentile(sorted, 99).toFixed(1)} ms, `
    + `max ${sorted.at(-1).toFixed(1)} ms`;
  console.log(`phone browser test: a pushed start on the page, after its 200: ${figures(afterAnswer)}`);
  console.log(`phone browser test: a pushed start on the page, after it was sent: ${figures(afterSending)}`);
  if (afterAnswer.length === pushes && percentile(afterAnswer, 50) > budgetMs)
    fail(`the median push shows ${percentile(afterAnswer, 50).toFixed(1)} ms after its 200, over ${budgetMs} ms`);

  // A recording pushed, then stopped by a click on its Stop button.
  const seen = shownAt('Lecture');
  if ((await push(summary.pushToStartTokens.RecordingActivityAttributes, recordingStart('Lecture'))).status !== 200)
    fail('the recording was not started');
  await seen;
  const stop = page.locator('figure[data-surface="lockScreen"] .target.stop');
  if ((await stop.count()) !== 1) fail(`${await stop.count()} Stop buttons on the lock screen, not 1`);
  // The timer text ticks between changes.
  const before = await lockScreenTexts();
  await page.waitForTimeout(1200);
  if (JSON.stringify(await lockScreenTexts()) === JSON.stringify(before)) fail('the lock screen timer does not tick');

  const ticking = await lockScreenTexts();
  await stop.click();
  await page.waitForFunction(() => !document.querySelector('figure[data-surface="lockScreen"] .target.stop'));
  const recording = (await app('GET', '/app/activities')).json.activities.find((a) => a.attributes.noteName === 'Lecture');
  if (recording.contentState.phase !== 'stopped' || typeof recording.contentState.clockStoppedAt !== 'number')
    fail(`after Stop the recording is ${JSON.stringify(recording.contentState)}`);
  const stoppedTexts = await lockScreenTexts();
  await page.waitForTimeout(1200);
  if (JSON.stringify(await lockScreenTexts()) !== JSON.stringify(stoppedTexts)) fail('a stopped recording still ticks');
  if (JSON.stringify(stoppedTexts) === JSON.stringify(ticking)) fail('the lock screen did not change when stopped');
  await page.waitForSelector('section.log tr[data-kind="app"] >> text=app tap');

  // The app panel starts a timer, then ends it.
  await page.selectOption('form.start select[name="kind"]', 'timer');
  await page.fill('form.start input[name="title"]', 'Green tea');
  await page.click('form.start button[type="submit"]');
  const timer = page.locator('ul.activities li', { hasText: 'Green tea (timer)' });
  await timer.waitFor();
  await page.waitForFunction(() => [...document.querySelectorAll('figure[data-surface="lockScreen"] svg text')]
    .some((text) => text.textContent === 'Green tea'));
  // The app pauses the timer, whose text then stands still, and resumes it.
  await timer.getByRole('button', { name: 'Pause' }).click();
  await page.waitForFunction((id) => document.querySelector(`ul.activities li[data-activity="${id}"] .phase`)
    ?.textContent === 'paused', await timer.getAttribute('data-activity'));
  const paused = await lockScreenTexts();
  await page.waitForTimeout(1200);
  if (JSON.stringify(await lockScreenTexts()) !== JSON.stringify(paused)) fail('a paused timer still ticks');
  await timer.getByRole('button', { name: 'Resume' }).click();
  await page.waitForFunction((id) => document.querySelector(`ul.activities li[data-activity="${id}"] .phase`)
    ?.textContent === 'running', await timer.getAttribute('data-activity'));

  // The island shows the recording and the timer minimal; a click on the timer's piece expands it, and a
  // click on the expanded island closes it.
  const timerId = await timer.getAttribute('data-activity');
  await page.waitForFunction(() => document.querySelectorAll('figure[data-surface="island"] .target.expand').length === 2);
  await page.locator('figure[data-surface="island"] .target.expand').nth(1).click();
  await page.waitForSelector(`figure[data-surface="expanded"][data-order="${timerId}"]:not([hidden]) svg`);
  await page.locator('figure[data-surface="expanded"]').click();
  await page.waitForSelector('figure[data-surface="expanded"][hidden]', { state: 'attached' });

  await timer.getByRole('button', { name: 'End' }).click();
  await page.waitForSelector('ul.activities li[data-state="ended"] >> text=Green tea (timer)');

  // A stale date that passes by itself, with the page left alone.
  const staleAt = Math.floor(since2001()) + 2;
  const stale = await app('POST', '/app/activities', { attributesType: 'ClockActivityAttributes',
    attributes: { noteName: 'Kitchen' }, contentState: { mode: 'timer', runState: 'running', startedAt: staleAt - 60,
      endsAt: staleAt, title: 'Eggs', detail: '', finishedText: 'Eggs are done' }, staleDate: staleAt });
  if (stale.status !== 200) fail(`the timer with a stale date was refused: ${JSON.stringify(stale.json)}`);
  const item = page.locator(`ul.activities li[data-activity="${stale.json.id}"] .badge`);
  await item.waitFor();
  if ((await item.textContent()) !== 'active') fail(`before its stale date the timer is ${await item.textContent()}`);
  await page.waitForFunction((id) => document.querySelector(`ul.activities li[data-activity="${id}"] .badge`)
    ?.textContent === 'stale', stale.json.id, { timeout: 5000 });
  if (since2001() < staleAt) fail('the timer turned stale before its stale date');
  await page.waitForFunction(() => [...document.querySelectorAll('figure[data-surface="lockScreen"] svg text')]
    .some((text) => text.textContent === 'Eggs are done'));
  await page.waitForSelector('section.log tr[data-kind="state"] >> text=now stale');

  // The display controls draw the pictures again: the light appearance has other system colours.
  const colours = () => page.$$eval('section.phone svg [fill]', (shapes) => [...new Set(shapes
    .map((shape) => shape.getAttribute('fill')).filter((fill) => !fill.startsWith('url')))].sort().join(' '));
  const dark = await colours();
  await page.selectOption('form.display select[name="appearance"]', 'light');
  await page.waitForFunction((dark) => [...new Set([...document.querySelectorAll('section.phone svg [fill]')]
    .map((shape) => shape.getAttribute('fill')).filter((fill) => !fill.startsWith('url')))].sort().join(' ') !== dark,
  dark);
  if (!page.url().includes('appearance=light')) fail(`the page's address keeps no display: ${page.url()}`);

  // On a phone's width, in dark mode, nothing is wider than the screen.
  await page.setViewportSize({ width: 390, height: 844 });
  await page.waitForTimeout(200);
  const fit = await page.evaluate(() => ({
    overflow: document.scrollingElement.scrollWidth - innerWidth,
    background: getComputedStyle(document.body).backgroundColor,
  }));
  if (fit.overflow > 0) fail(`on a 390-pt screen the page is ${fit.overflow} px too wide`);
  if (fit.background !== 'rgb(0, 0, 0)') fail(`in dark mode the page's background is ${fit.background}`);

  if (scriptErrors.length) fail(`script errors: ${scriptErrors.join('; ')}`);

  client.close();
  client = null;
  phone.kill('SIGTERM');
  const end = await exited;
  if (end.code !== 0) fail(`after SIGTERM the phone ended with ${JSON.stringify(end)}: ${stderr}`);
} catch (error) {
  fail(error.stack ?? String(error));
} finally {
  client?.close();
  await context?.close();
  if (phone && phone.exitCode === null) phone.kill('SIGKILL');
  fs.rmSync(work, { recursive: true, force: true });
  clearTimeout(guard);
}

if (failures.length) {
  for (const failure of failures) console.error(`phone browser test: FAIL: ${failure}`);
  process.exit(1);
}
console.log('phone browser test: ok');
