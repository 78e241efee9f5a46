// kill -9 of the phone while pushes pour in, then a restart on the same state folder: every push that
// was answered 200 is in received/<id>.jsonl with its timeline line beside it, exactly as it was sent,
// and every line of every file is whole JSON. Node's http2 clients push updates to one activity and
// starts of new ones with apns-ids of their own and record each one answered 200; h2load, where it is
// installed, pushes updates alongside them. The restarted phone lists every activity and answers the
// next push.
//
//   node tests/push_clients/crash_recovery.test.mjs [path/to/tessary-live-activity]
import { execFileSync, spawn } from 'node:child_process';
import crypto from 'node:crypto';
import fs from 'node:fs';
import http2 from 'node:http2';
import path from 'node:path';
import { check, fail, finish, providerToken, root, scratchFolder, startPayload, startPhone, updatePayload }
  from './phone.mjs';

const name = 'crash recovery clients';
const executable = path.resolve(process.argv[2] ?? path.join(root, 'build', 'tessary-live-activity'));
const connections = 4;
const streamsPerConnection = 32;
// Answered pushes to wait for before the kill, and how long to wait for them at most.
const answeredBeforeKill = 2000;
const guard = setTimeout(() => {
  console.error(`${name}: FAIL: took longer than 60 s`);
  process.exit(1);
}, 60_000);

const hasH2load = (() => {
  try {
    execFileSync('h2load', ['--version'], { stdio: 'ignore' });
    return true;
  } catch {
    return false;
  }
})();

// Lines of a file; `whole` is false when the last one has no line end.
const linesOf = (file) => {
  const text = fs.readFileSync(file, 'utf8');
  return { lines: text.split('\n').slice(0, -1), whole: text === '' || text.endsWith('\n') };
};
const parses = (line) => {
  try {
    JSON.parse(line);
    return true;
  } catch {
    return false;
  }
};
const jsonlFiles = (state) => ['timelines', 'received']
  .flatMap((folder) => fs.readdirSync(path.join(state, folder)).map((file) => path.join(state, folder, file)))
  .concat(fs.existsSync(path.join(state, 'log.jsonl')) ? [path.join(state, 'log.jsonl')] : []);

// Keeps `streamsPerConnection` pushes in flight on one connection until `running()` turns false;
// every push answered 200 goes into `answered` (apns-id → body). The connection's end is not an error.
function pushFrom(push, ca, headers, nextPush, answered, running) {
  const session = http2.connect(push, { ca });
  session.on('error', () => {});
  return new Promise((resolve) => {
    let inFlight = 0;
    const send = () => {
      if (!running() || session.closed || session.destroyed) {
        if (inFlight === 0) resolve();
        return;
      }
      const { token, body } = nextPush();
      const apnsId = crypto.randomUUID();
      ++inFlight;
      const request = session.request({ ':method': 'POST', ':path': `/3/device/${token}`, ...headers,
        'apns-id': apnsId });
      request.on('response', (answer) => {
        if (answer[':status'] === 200 && answer['apns-id'] === apnsId) answered.set(apnsId, body);
      });
      request.on('error', () => {});
      request.on('data', () => {});
      request.on('close', () => {
        --inFlight;
        send();
      });
      request.end(body);
    };
    session.on('close', () => {
      inFlight = 0;
      resolve();
    });
    for (let i = 0; i < streamsPerConnection; ++i) send();
  });
}

// One push on a connection of its own; resolves with its status.
function pushOne(push, ca, headers, token, body) {
  const session = http2.connect(push, { ca });
  return new Promise((resolve, reject) => {
    session.on('error', reject);
    const request = session.request({ ':method': 'POST', ':path': `/3/device/${token}`, ...headers });
    request.on('response', (answer) => {
      session.close();
      resolve(answer[':status']);
    });
    request.on('error', reject);
    request.end(body);
  });
}

const work = scratchFolder('crash-recovery');
const state = path.join(work, 'state');
let phone;
let h2load;
try {
  phone = await startPhone(executable, state, ['--push', '127.0.0.1:0']);
  const { summary } = phone;
  const ca = fs.readFileSync(summary.certificateFile);
  const headers = { authorization: `bearer ${providerToken(executable, state)}`, 'apns-topic': summary.topic,
    'apns-push-type': 'liveactivity' };
  const startToken = summary.pushToStartTokens.RecordingActivityAttributes;

  // One activity to update.
  const firstStatus = await pushOne(summary.push, ca, headers, startToken, startPayload('Updated'));
  const { json } = await phone.app('GET', '/app/activities');
  const updateToken = json.activities[0]?.pushToken;
  if (firstStatus !== 200 || !updateToken) throw new Error(`the first start was answered ${firstStatus}`);

  if (hasH2load) {
    const body = path.join(work, 'update.json');
    fs.writeFileSync(body, updatePayload('From h2load'));
    h2load = spawn('h2load', ['-c', '2', '-m', '50', '-D', '20', '-d', body,
      ...Object.entries(headers).flatMap(([field, value]) => ['-H', `${field}: ${value}`]),
      `${summary.push}/3/device/${updateToken}`], { stdio: 'ignore' });
  }

  const answered = new Map();
  let pushing = true;
  let count = 0;
  const nextPush = () => (++count % 10 === 0
    ? { token: startToken, body: startPayload(`Started ${count}`) }
    : { token: updateToken, body: updatePayload(`Update ${count}`) });
  const clients = Array.from({ length: connections },
    () => pushFrom(summary.push, ca, headers, nextPush, answered, () => pushing));
  const waitedFrom = Date.now();
  while (answered.size < answeredBeforeKill && Date.now() - waitedFrom < 15_000)
    await new Promise((resolve) => setTimeout(resolve, 20));
  await phone.kill();
  pushing = false;
  await Promise.all(clients);
  h2load?.kill('SIGKILL');
  console.log(`${name}: killed the phone after ${answered.size} pushes answered 200 (of ${count} sent`
    + `${hasH2load ? ', with h2load pushing alongside' : '; h2load is not installed'})`);
  check(answered.size >= 100, `only ${answered.size} pushes were answered 200 before the kill`);

  // Before the restart, a crash may have left a last line without its line end, and nothing else.
  for (const file of jsonlFiles(state)) {
    const { lines } = linesOf(file);
    const broken = lines.findIndex((line) => !parses(line));
    check(broken < 0, `${file}: line ${broken + 1} is not JSON after the kill: ${lines[broken]}`);
  }

  phone = await startPhone(executable, state, ['--push', '127.0.0.1:0']);
  const repairs = phone.stderr().split('\n').filter((line) => line.includes(`${state}: `));
  console.log(`${name}: the restart's repairs: ${repairs.length ? repairs.join('; ') : 'none'}`);
  const received = new Map(); // apns-id → the timeline line beside it
  let timelines = 0;
  for (const file of jsonlFiles(state)) {
    const { lines, whole } = linesOf(file);
    check(whole, `${file} ends without a line end after the restart`);
    const broken = lines.findIndex((line) => !parses(line));
    check(broken < 0, `${file}: line ${broken + 1} is not JSON after the restart: ${lines[broken]}`);
    if (path.basename(path.dirname(file)) !== 'received') continue;
    const timeline = linesOf(path.join(state, 'timelines', path.basename(file))).lines;
    check(timeline.length === lines.length,
      `${file} has ${lines.length} lines and its timeline ${timeline.length}`);
    ++timelines;
    lines.forEach((line, i) => {
      const apnsId = parses(line) ? JSON.parse(line)['apns-id'] : undefined;
      if (apnsId) received.set(apnsId, timeline[i]);
    });
  }
  let missing = 0;
  let changed = 0;
  for (const [apnsId, body] of answered) {
    if (!received.has(apnsId)) ++missing;
    else if (received.get(apnsId) !== body) ++changed;
  }
  check(missing === 0, `${missing} of the ${answered.size} pushes answered 200 are not in received/*.jsonl`);
  check(changed === 0, `${changed} pushes answered 200 are in their timelines other than they were sent`);

  const listed = (await phone.app('GET', '/app/activities')).json.activities;
  check(listed.length === timelines, `the restarted phone lists ${listed.length} activities of ${timelines}`);
  const afterStatus = await pushOne(phone.summary.push, ca, headers, updateToken, updatePayload('After'));
  check(afterStatus === 200, `the restarted phone answered an update to the activity ${afterStatus}`);
  const how = await phone.stop();
  check(how.code === 0, `SIGTERM ended the restarted phone with ${JSON.stringify(how)}: ${phone.stderr()}`);
} catch (error) {
  fail(error.stack);
} finally {
  h2load?.kill('SIGKILL');
  await phone?.stop();
  fs.rmSync(work, { recursive: true, force: true });
  clearTimeout(guard);
}
finish(name);
