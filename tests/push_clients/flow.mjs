// The life a developer's server gives a live activity, the same for every push library: a start to the
// push-to-start token, two updates to the update token the app lists, an end, a push after the end, and
// a push signed with a key the phone does not know. Each library's test wraps its client in
// `send(token, aps)`, resolving with `{status, reason}` as the library itself reports them.
import { activityNamed, check, referenceDate, since1970, since2001 } from './phone.mjs';

// The two activity types with a content state each for their start, first update and second update.
const contentStates = {
  RecordingActivityAttributes: (startedAt) => [
    { phase: 'recording', startedAt, statusText: 'Recording', stopTitle: 'Stop' },
    { phase: 'interrupted', startedAt, statusText: 'Interrupted by a call', stopTitle: 'Stop' },
    { phase: 'stopped', startedAt, clockStoppedAt: startedAt + 60, statusText: 'Stopped', stopTitle: 'Stop' },
  ],
  ClockActivityAttributes: (startedAt) => [
    { mode: 'timer', runState: 'running', startedAt, endsAt: startedAt + 600, title: 'Tea', detail: 'Green tea',
      finishedText: 'Tea is ready' },
    { mode: 'timer', runState: 'paused', startedAt, endsAt: startedAt + 600, pausedAt: startedAt + 30,
      title: 'Tea', detail: 'Paused', finishedText: 'Tea is ready' },
    { mode: 'timer', runState: 'running', startedAt, endsAt: startedAt + 630, title: 'Tea', detail: 'Resumed',
      finishedText: 'Tea is ready' },
  ],
};

// Runs the flow; `name` tells the failures apart. Resolves with the activity as the app lists it at the
// end, so that a test can look at its files.
export async function liveActivityFlow({ name, summary, app, send, sendWithWrongKey, attributesType }) {
  const noteName = `${name} ${attributesType}`;
  // Every timestamp is in the past and later than the one before: the phone applies them in order.
  const t = since1970() - 10;
  const [started, firstUpdate, secondUpdate] = contentStates[attributesType](since2001() - 10);

  let answer = await send(summary.pushToStartTokens[attributesType], {
    timestamp: t, event: 'start', 'attributes-type': attributesType,
    attributes: { noteName, noteID: `${name}-note` }, 'content-state': started,
    'stale-date': t + 3600, alert: { title: noteName, body: 'Started by push' }, 'input-push-token': 1,
  });
  check(answer.status === 200, `${name}: the start was answered ${JSON.stringify(answer)}`);
  let activity = await activityNamed(app, noteName);
  if (!activity) {
    check(false, `${name}: the pushed start is not among the app's activities`);
    return undefined;
  }
  check(activity.state === 'active' && /^[0-9a-f]{64}$/.test(activity.pushToken ?? ''),
    `${name}: the started activity is ${JSON.stringify(activity)}`);
  // The start's stale date, seconds since 1970 in the payload, is listed in seconds since 2001.
  check(activity.staleDate === t + 3600 - referenceDate,
    `${name}: the started activity's stale date is ${activity.staleDate}, not ${t + 3600 - referenceDate}`);
  const updateToken = activity.pushToken;

  for (const [offset, contentState] of [[2, firstUpdate], [4, secondUpdate]]) {
    answer = await send(updateToken, { timestamp: t + offset, event: 'update', 'content-state': contentState });
    check(answer.status === 200, `${name}: an update was answered ${JSON.stringify(answer)}`);
    activity = await activityNamed(app, noteName);
    check(JSON.stringify(activity?.contentState) === JSON.stringify(contentState),
      `${name}: after an update the activity shows ${JSON.stringify(activity?.contentState)}`);
  }

  answer = await send(updateToken, { timestamp: t + 6, event: 'end', 'dismissal-date': t + 3600 });
  check(answer.status === 200, `${name}: the end was answered ${JSON.stringify(answer)}`);
  activity = await activityNamed(app, noteName);
  check(activity?.state === 'ended', `${name}: after its end the activity is ${activity?.state}`);

  // The update token is let go at the end.
  answer = await send(updateToken, { timestamp: t + 8, event: 'update', 'content-state': firstUpdate });
  check(answer.status === 410 && answer.reason === 'Unregistered',
    `${name}: a push after the end was answered ${JSON.stringify(answer)}, not 410 Unregistered`);

  answer = await sendWithWrongKey(summary.pushToStartTokens[attributesType], {
    timestamp: since1970(), event: 'start', 'attributes-type': attributesType,
    attributes: { noteName: `${noteName} (wrong key)`, noteID: 'wrong-key' }, 'content-state': started,
    alert: { title: 'Wrong key', body: 'Never shown' },
  });
  check(answer.status === 403 && answer.reason === 'InvalidProviderToken',
    `${name}: a push signed with another key was answered ${JSON.stringify(answer)}, not 403 InvalidProviderToken`);
  check(!(await activityNamed(app, `${noteName} (wrong key)`)), `${name}: a push with a wrong key started an activity`);
  return activity;
}
