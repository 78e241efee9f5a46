// @parse/node-apn against the phone, as a developer's server uses it: a Provider given the phone's key,
// key id and team id and pointed at the push service by its `address` and `port` options, the phone's
// self-signed certificate trusted through NODE_EXTRA_CA_CERTS. A recording is started by push, updated
// twice and ended; a push after the end comes back 410 Unregistered and one signed with another key
// 403 InvalidProviderToken, each in the library's own `failed` list. Then SIGTERM ends the phone with 0.
//
//   node tests/push_clients/node_apn.test.mjs [path/to/tessary-live-activity]
import crypto from 'node:crypto';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { liveActivityFlow } from './flow.mjs';
import { appInterface, check, fail, finish, requirePackage, root, runTrusting, scratchFolder, startPhone }
  from './phone.mjs';

const name = 'node-apn clients';

if (!process.env.TESSARY_PHONE) {
  requirePackage('@parse/node-apn', name);
  const executable = path.resolve(process.argv[2] ?? path.join(root, 'build', 'tessary-live-activity'));
  const work = scratchFolder('node-apn');
  let phone;
  try {
    phone = await startPhone(executable, path.join(work, 'state'), ['--push', '127.0.0.1:0']);
    const code = await runTrusting(fileURLToPath(import.meta.url), phone);
    check(code === 0, `the server process using @parse/node-apn ended with ${code}`);
    const how = await phone.stop();
    check(how.code === 0, `SIGTERM ended the phone with ${JSON.stringify(how)}: ${phone.stderr()}`);
  } catch (error) {
    fail(error.stack);
  } finally {
    await phone?.stop();
    fs.rmSync(work, { recursive: true, force: true });
  }
  finish(name);
}

// The developer's server.
const { default: apn } = await import('@parse/node-apn');
const summary = JSON.parse(process.env.TESSARY_PHONE);
const push = new URL(summary.push);
const providerWith = (key) => new apn.Provider({
  token: { key, keyId: summary.keyId, teamId: summary.teamId },
  address: push.hostname,
  port: Number(push.port),
  production: false,
});
const { privateKey: otherKey } = crypto.generateKeyPairSync('ec', {
  namedCurve: 'prime256v1', privateKeyEncoding: { type: 'pkcs8', format: 'pem' },
  publicKeyEncoding: { type: 'spki', format: 'pem' },
});

// A Notification built with the library's live-activity setters; what has none is set on `aps`.
const sendWith = (provider) => async (token, aps) => {
  const note = new apn.Notification();
  note.topic = summary.topic;
  note.pushType = 'liveactivity';
  note.priority = 10;
  note.timestamp = aps.timestamp;
  note.event = aps.event;
  if (aps['content-state']) note.contentState = aps['content-state'];
  if (aps['stale-date']) note.staleDate = aps['stale-date'];
  if (aps['dismissal-date']) note.dismissalDate = aps['dismissal-date'];
  if (aps.alert) note.alert = aps.alert;
  for (const member of ['attributes-type', 'attributes', 'input-push-token'])
    if (member in aps) note.aps[member] = aps[member];
  const result = await provider.send(note, token);
  if (result.sent.length === 1 && result.sent[0].device === token) return { status: 200 };
  const [failed] = result.failed;
  return { status: failed?.status, reason: failed?.response?.reason, error: failed?.error?.message };
};

const provider = providerWith(summary.keyFile);
const wrongProvider = providerWith(otherKey);
try {
  await liveActivityFlow({
    name: '@parse/node-apn', summary, app: appInterface(summary), send: sendWith(provider),
    sendWithWrongKey: sendWith(wrongProvider), attributesType: 'RecordingActivityAttributes',
  });
} catch (error) {
  fail(error.stack);
} finally {
  provider.shutdown();
  wrongProvider.shutdown();
}
finish(`${name} (server)`);
