// The phone under load, each figure the median of --runs runs, the phone and nghttpd alternating on the
// same cores with the same h2load settings:
//   (a) pushes per second at 10 connections × 100 streams: h2load over TLS with a valid provider token,
//       updates to one activity's update token, each written to its timeline and synced before its 200;
//   (b) nghttpd answering a static (empty) file at the same path to the same requests, and (a)/(b);
//   (c) the time from a push to its 200, p50 and p99 (h2load's per-request log);
//   (d) the time from a push to its change on GET /events, p50 and p99: a client on the feed matches
//       each change to a push of its own (one every 10 ms, by apns-id), quiet, beside h2load at a steady
//       10,000 pushes/s (10 connections, 1,000 a second each, for 5 s), and during (a)'s load;
//   (e) peak RSS (VmHWM) with 10,000 activities alive, beside the same phone with none; then a restart
//       on those 10,000: how long until it listens, and its peak RSS.
// Run by bench/phone/load.sh; see docs/phone.md ("Load").
import { execFileSync, spawn } from 'node:child_process';
import fs from 'node:fs';
import http2 from 'node:http2';
import net from 'node:net';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { providerToken, root, scratchFolder, startPayload, startPhone, updatePayload }
  from '../../tests/push_clients/phone.mjs';

const { values: options } = parseArgs({ options: {
  executable: { type: 'string', default: path.join(root, 'build', 'tessary-live-activity') },
  runs: { type: 'string', default: '3' },
  requests: { type: 'string', default: '100000' },
  activities: { type: 'string', default: '10000' },
  'server-cores': { type: 'string', default: '4,5' },
  'client-cores': { type: 'string', default: '6,7' },
} });
const executable = path.resolve(options.executable);
const runs = Number(options.runs);
const requests = Number(options.requests);
const activities = Number(options.activities);
const serverCores = ['taskset', '-c', options['server-cores']];
const clientCores = ['taskset', '-c', options['client-cores']];
const h2loadSettings = ['-c', '10', '-m', '100', '-t', '2'];

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
};
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
const now = () => performance.timeOrigin + performance.now();
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const procStatus = (pid, field) =>
  Number(fs.readFileSync(`/proc/${pid}/status`, 'utf8').match(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm'))[1]);

// Sends `count` pushes on one connection, `inFlight` at a time; `push(i)` gives {token, body, apnsId};
// `sent(i, at)` is told when each goes out. Resolves with the statuses counted.
function pushMany(session, headers, count, inFlight, push, sent = () => {}) {
  return new Promise((resolve) => {
    const statuses = {};
    let next = 0;
    let done = 0;
    const send = () => {
      if (next >= count) return;
      const i = next++;
      const { token, body, apnsId } = push(i);
      const request = session.request({ ':method': 'POST', ':path': `/3/device/${token}`, ...headers,
        ...(apnsId ? { 'apns-id': apnsId } : {}) });
      request.on('response', (answer) => { statuses[answer[':status']] = (statuses[answer[':status']] ?? 0) + 1; });
      request.on('error', () => { statuses.error = (statuses.error ?? 0) + 1; });
      request.on('data', () => {});
      request.on('close', () => {
        if (++done === count) resolve(statuses);
        else send();
      });
      request.end(body);
      sent(i, now());
    };
    for (let i = 0; i < inFlight; ++i) send();
  });
}

// A phone on a fresh state folder, pinned to the server's cores, with one recording started: its
// update token, the headers of a push, and a connection to push on.
async function phoneWithAnActivity(work) {
  const state = fs.mkdtempSync(path.join(work, 'state-'));
  const phone = await startPhone(executable, state, ['--push', '127.0.0.1:0'], serverCores);
  const { summary } = phone;
  const headers = { authorization: `bearer ${providerToken(executable, state)}`, 'apns-topic': summary.topic,
    'apns-push-type': 'liveactivity' };
  const session = http2.connect(summary.push, { ca: fs.readFileSync(summary.certificateFile) });
  const startToken = summary.pushToStartTokens.RecordingActivityAttributes;
  await pushMany(session, headers, 1, 1, () => ({ token: startToken, body: startPayload('Load') }));
  const { json } = await phone.app('GET', '/app/activities');
  return { phone, state, headers, session, startToken, updateToken: json.activities[0].pushToken };
}

// h2load with the benchmark's settings (and `extra`); resolves with {rate, succeeded, statuses, p50, p99}
// (ms).
async function h2load(url, headers, bodyFile, log, extra = ['-n', String(requests)]) {
  const args = [...clientCores, 'h2load', ...extra, ...h2loadSettings, '-d', bodyFile,
    ...Object.entries(headers).flatMap(([field, value]) => ['-H', `${field}: ${value}`]), '--log-file', log, url];
  const out = await new Promise((resolve, reject) => {
    const child = spawn(args[0], args.slice(1), { stdio: ['ignore', 'pipe', 'inherit'] });
    let text = '';
    child.stdout.on('data', (chunk) => { text += chunk; });
    child.on('exit', (code) => (code === 0 ? resolve(text) : reject(new Error(`h2load ended ${code}: ${text}`))));
  });
  const rate = Number(out.match(/finished in [\d.]+m?s, ([\d.]+) req\/s/)[1]);
  const succeeded = Number(out.match(/(\d+) succeeded/)[1]);
  const statuses = out.match(/status codes: (.*)/)[1];
  const durations = fs.readFileSync(log, 'utf8').trim().split('\n')
    .map((line) => line.split('\t')).filter(([, status]) => status === '200')
    .map(([, , microseconds]) => Number(microseconds) / 1000).sort((a, b) => a - b);
  return { rate, succeeded, statuses, p50: percentile(durations, 50), p99: percentile(durations, 99) };
}

// Listens to GET /events; `arrived(apnsId, at)` is told of each change of a push whose apns-id starts
// with `marker`. Resolves with {close, lettingGo} once the feed is open; `lettingGo()` counts the times
// the phone let this client go (too far behind), after each of which it connects again. Under load the
// feed carries tens of megabytes a second, so it is read as raw bytes (no HTTP parser, no decoding) and
// only searched for the marker, keeping the tail a marker cut across two reads needs; each change is one
// HTTP chunk, so chunk framing never cuts one.
function listenToEvents(page, marker, arrived) {
  const idLength = 36;
  const needle = Buffer.from(marker, 'latin1');
  const { hostname, port } = new URL(page);
  let closing = false;
  let letGo = 0;
  let socket;
  const connect = (opened) => {
    socket = net.connect(Number(port), hostname, () => {
      socket.write(`GET /events HTTP/1.1\r\nHost: ${hostname}:${port}\r\nAccept: text/event-stream\r\n\r\n`);
      opened?.();
    });
    socket.setNoDelay(true);
    socket.on('close', () => {
      if (closing) return;
      ++letGo;
      connect();
    });
    let tail = Buffer.alloc(0);
    socket.on('data', (chunk) => {
      const at = now();
      const bytes = tail.length ? Buffer.concat([tail, chunk]) : chunk;
      let found = bytes.indexOf(needle);
      let end = 0;
      while (found >= 0 && found + idLength <= bytes.length) {
        arrived(bytes.toString('latin1', found, found + idLength), at);
        end = found + idLength;
        found = bytes.indexOf(needle, end);
      }
      tail = bytes.subarray(Math.max(end, bytes.length - idLength));
    });
    socket.on('error', () => {});
  };
  return new Promise((resolve) => connect(() => resolve({
    close: () => {
      closing = true;
      socket.destroy();
    },
    lettingGo: () => letGo,
  })));
}

// Pushes one marked update every 10 ms until `until()` is false (at least `least` of them); resolves with
// the push-to-change times in ms.
async function pushToChange(setup, least, until = () => false) {
  const marker = '0000beef-0000-4000-8000-';
  const sentAt = new Map();
  const latencies = [];
  const feed = await listenToEvents(setup.phone.summary.page, marker, (apnsId, at) => {
    if (sentAt.has(apnsId)) latencies.push(at - sentAt.get(apnsId));
  });
  const apnsId = (i) => `${marker}${String(i).padStart(12, '0')}`;
  let i = 0;
  const pending = [];
  while (i < least || until()) {
    const id = apnsId(i++);
    pending.push(pushMany(setup.session, setup.headers, 1, 1,
      () => ({ token: setup.updateToken, body: updatePayload('Marked'), apnsId: id }),
      (_, at) => sentAt.set(id, at)));
    await sleep(10);
  }
  await Promise.all(pending);
  for (const waitFrom = now(); latencies.length < i && now() - waitFrom < 10_000;) await sleep(20);
  feed.close();
  latencies.sort((a, b) => a - b);
  return { sent: i, seen: latencies.length, letGo: feed.lettingGo(), p50: percentile(latencies, 50),
    p99: percentile(latencies, 99) };
}

const freePort = () => new Promise((resolve) => {
  const server = net.createServer().listen(0, '127.0.0.1', () => {
    const { port } = server.address();
    server.close(() => resolve(port));
  });
});

async function waitForPort(port) {
  for (let tries = 0; tries < 200; ++tries) {
    const open = await new Promise((resolve) => {
      const socket = net.connect(port, '127.0.0.1', () => resolve(socket.end() && true));
      socket.on('error', () => resolve(false));
    });
    if (open) return;
    await sleep(25);
  }
  throw new Error(`nothing listens on ${port}`);
}

const work = scratchFolder('phone-load');
const figures = { phone: [], nghttpd: [], quiet: [], steady: [], loaded: [], memory: [] };
let nghttpd;
try {
  const bodyFile = path.join(work, 'update.json');
  fs.writeFileSync(bodyFile, updatePayload('From h2load'));
  console.log(`h2load -n ${requests} ${h2loadSettings.join(' ')}, a ${fs.statSync(bodyFile).size}-byte body; `
    + `servers on cores ${options['server-cores']}, clients on ${options['client-cores']}; ${runs} runs`);
  for (let run = 1; run <= runs; ++run) {
    // (a), (c): the phone.
    let setup = await phoneWithAnActivity(work);
    const phoneRun = await h2load(`${setup.phone.summary.push}/3/device/${setup.updateToken}`, setup.headers,
      bodyFile, path.join(work, 'phone.log'));
    figures.phone.push(phoneRun);
    const timeline = path.join(setup.state, 'timelines');
    const lines = fs.readdirSync(timeline)
      .reduce((sum, file) => sum + fs.readFileSync(path.join(timeline, file), 'utf8').split('\n').length - 1, 0);
    console.log(`run ${run}: phone   ${phoneRun.rate.toFixed(0)} pushes/s, push to 200 p50 `
      + `${phoneRun.p50.toFixed(1)} ms p99 ${phoneRun.p99.toFixed(1)} ms (${phoneRun.statuses}; `
      + `${lines} timeline lines)`);
    setup.session.close();
    await setup.phone.stop();

    // (b): nghttpd on the same cores, the same requests, the phone's certificate.
    const docroot = path.join(work, 'docroot', '3', 'device');
    fs.mkdirSync(docroot, { recursive: true });
    fs.writeFileSync(path.join(docroot, setup.updateToken), '');
    const port = await freePort();
    nghttpd = spawn(serverCores[0], [...serverCores.slice(1), 'nghttpd', '--address=127.0.0.1', '-d',
      path.join(work, 'docroot'),
      String(port), path.join(setup.state, 'certificate-key.pem'), path.join(setup.state, 'certificate.pem')],
    { stdio: 'ignore' });
    await waitForPort(port);
    const baseline = await h2load(`https://127.0.0.1:${port}/3/device/${setup.updateToken}`, setup.headers,
      bodyFile, path.join(work, 'nghttpd.log'));
    figures.nghttpd.push(baseline);
    console.log(`run ${run}: nghttpd ${baseline.rate.toFixed(0)} requests/s, request to 200 p50 `
      + `${baseline.p50.toFixed(1)} ms p99 ${baseline.p99.toFixed(1)} ms (${baseline.statuses})`);
    nghttpd.kill('SIGTERM');
    await new Promise((resolve) => nghttpd.on('exit', resolve));
    nghttpd = undefined;

    // (d): a push to its change on GET /events, quiet and under load.
    setup = await phoneWithAnActivity(work);
    const quiet = await pushToChange(setup, 300);
    const beside = async (extra) => {
      let loading = true;
      const load = h2load(`${setup.phone.summary.push}/3/device/${setup.updateToken}`, setup.headers, bodyFile,
        path.join(work, 'beside.log'), extra).finally(() => { loading = false; });
      const probed = await pushToChange(setup, 50, () => loading);
      return { ...probed, rate: (await load).rate };
    };
    const steady = await beside(['-n', '50000', '--rps', '1000']);
    const loaded = await beside(['-n', String(requests)]);
    figures.quiet.push(quiet);
    figures.steady.push(steady);
    figures.loaded.push(loaded);
    const probe = (f) => `p50 ${f.p50.toFixed(1)} ms p99 ${f.p99.toFixed(1)} ms (${f.seen}/${f.sent} seen`
      + `${f.letGo ? `, let go ${f.letGo} times` : ''}`;
    console.log(`run ${run}: push to its change on /events: quiet ${probe(quiet)}); beside h2load at `
      + `${steady.rate.toFixed(0)} pushes/s ${probe(steady)}); under full load ${probe(loaded)}, the load at `
      + `${loaded.rate.toFixed(0)} pushes/s with the feed open)`);
    setup.session.close();
    await setup.phone.stop();

    // (e): memory with `activities` activities alive, and after a restart on them.
    setup = await phoneWithAnActivity(work);
    const pid = setup.phone.child.pid;
    const idle = procStatus(pid, 'VmHWM');
    const started = await pushMany(setup.session, setup.headers, activities - 1, 100,
      (i) => ({ token: setup.startToken, body: startPayload(`Note ${i}`) }));
    const listed = (await setup.phone.app('GET', '/app/activities')).json.activities.length;
    const alive = procStatus(pid, 'VmHWM');
    const aliveRss = procStatus(pid, 'VmRSS');
    setup.session.close();
    await setup.phone.stop();
    const restartFrom = now();
    const restarted = await startPhone(executable, setup.state, ['--push', '127.0.0.1:0'], serverCores);
    const restartMs = now() - restartFrom;
    const restartedPeak = procStatus(restarted.child.pid, 'VmHWM');
    const relisted = (await restarted.app('GET', '/app/activities')).json.activities.length;
    await restarted.stop();
    figures.memory.push({ idle, alive, aliveRss, restartMs, restartedPeak });
    console.log(`run ${run}: peak RSS ${(idle / 1024).toFixed(1)} MiB with 1 activity, `
      + `${(alive / 1024).toFixed(1)} MiB with ${listed} (statuses ${JSON.stringify(started)}); restarted on them `
      + `in ${restartMs.toFixed(0)} ms, peak RSS ${(restartedPeak / 1024).toFixed(1)} MiB, ${relisted} listed`);
  }

  const middle = (list, field) => median(list.map((f) => f[field]));
  const ms = (list, field) => `${middle(list, field).toFixed(1)} ms`;
  const mib = (kib) => `${(kib / 1024).toFixed(1)} MiB`;
  const phoneRate = middle(figures.phone, 'rate');
  const baselineRate = middle(figures.nghttpd, 'rate');
  const { memory } = figures;
  console.log(`\nmedians of ${runs} runs:`);
  console.log(`(a) phone:   ${phoneRate.toFixed(0)} pushes/s`);
  console.log(`(b) nghttpd: ${baselineRate.toFixed(0)} requests/s; phone/nghttpd `
    + `${(phoneRate / baselineRate).toFixed(2)}× (goal ≥ 0.5×)`);
  console.log(`(c) push to 200: p50 ${ms(figures.phone, 'p50')}, p99 ${ms(figures.phone, 'p99')}; `
    + `nghttpd request to 200: p50 ${ms(figures.nghttpd, 'p50')}, p99 ${ms(figures.nghttpd, 'p99')}`);
  console.log(`(d) push to its change on /events (goal p99 ≤ 50 ms): quiet p50 ${ms(figures.quiet, 'p50')}, p99 `
    + `${ms(figures.quiet, 'p99')}; beside ${middle(figures.steady, 'rate').toFixed(0)} pushes/s p50 `
    + `${ms(figures.steady, 'p50')}, p99 ${ms(figures.steady, 'p99')}; under full load p50 `
    + `${ms(figures.loaded, 'p50')}, p99 ${ms(figures.loaded, 'p99')}, the load at `
    + `${middle(figures.loaded, 'rate').toFixed(0)} pushes/s; the feed let the client go `
    + `${figures.loaded.reduce((sum, f) => sum + f.letGo, 0)} times in ${runs} runs`);
  console.log(`(e) peak RSS: ${mib(middle(memory, 'idle'))} with 1 activity, ${mib(middle(memory, 'alive'))} with `
    + `${activities} (${((middle(memory, 'alive') - middle(memory, 'idle')) / activities).toFixed(2)} KiB each); `
    + `a restart on them ${middle(memory, 'restartMs').toFixed(0)} ms, `
    + `peak RSS ${mib(middle(memory, 'restartedPeak'))}`);
} finally {
  nghttpd?.kill('SIGKILL');
  fs.rmSync(work, { recursive: true, force: true });
}
