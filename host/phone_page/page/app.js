'use strict';
// The app panel: starts a recording, a timer, a stopwatch or a pomodoro of a note, and lists the phone's
// activities with what the app can do to each (pause and resume a clock, stop a recording, end), all
// through the app interface (POST /app/activities, /app/activities/ID/update, /end, /tap). Dates in the
// bodies count seconds since 2001, on the phone's clock.
gallery.module('app', () => {
  const panel = document.querySelector('section.app');
  const said = document.createElement('output');
  said.className = 'said';
  said.setAttribute('role', 'status');
  phone.say = (message) => {
    said.textContent = message;
  };

  const form = document.createElement('form');
  form.className = 'start';
  form.innerHTML = `
    <label>Start <select name="kind">
      <option value="recording">a recording</option><option value="timer">a timer</option>
      <option value="stopwatch">a stopwatch</option><option value="pomodoro">a pomodoro</option></select></label>
    <label>of the note <input name="note" value="Lecture notes" maxlength="200" required></label>
    <label data-for="clock">titled <input name="title" value="Tea" maxlength="200"></label>
    <label data-for="countdown">minutes <input name="minutes" type="number" min="0.05" max="480" step="any" value="5"></label>
    <button type="submit">Start</button>`;
  const list = document.createElement('ul');
  list.className = 'activities';
  list.setAttribute('aria-label', 'Activities');
  const gone = document.createElement('p');
  gone.className = 'gone';
  panel.append(form, said, list, gone);

  const kind = form.elements.kind;
  const minutes = form.elements.minutes;
  const title = form.elements.title;
  const defaults = { timer: ['Tea', 5], pomodoro: ['Focus', 25], stopwatch: ['Run', null] };
  function showFields() {
    const clock = kind.value !== 'recording';
    const countdown = kind.value === 'timer' || kind.value === 'pomodoro';
    form.querySelector('[data-for="clock"]').hidden = !clock;
    form.querySelector('[data-for="countdown"]').hidden = !countdown;
    if (clock) [title.value, minutes.value] = [defaults[kind.value][0], defaults[kind.value][1] ?? minutes.value];
  }
  kind.addEventListener('change', showFields);
  showFields();

  const uuid = () => (globalThis.crypto?.randomUUID?.()
    ?? 'xxxxxxxx-xxxx-4xxx-8xxx-xxxxxxxxxxxx'.replace(/x/g, () => Math.floor(Math.random() * 16).toString(16)))
    .toUpperCase();

  function startBody() {
    const now = Math.floor(phone.now());
    const noteName = form.elements.note.value;
    if (kind.value === 'recording') {
      return {
        attributesType: 'RecordingActivityAttributes',
        attributes: { noteID: uuid(), noteName },
        contentState: { phase: 'recording', startedAt: now, statusText: 'Recording', stopTitle: 'Stop' },
        pushType: 'token',
      };
    }
    const contentState = { mode: kind.value, runState: 'running', startedAt: now, title: title.value, detail: noteName,
      finishedText: 'Done' };
    const body = { attributesType: 'ClockActivityAttributes', attributes: { noteName }, contentState, pushType: 'token' };
    if (kind.value !== 'stopwatch') {
      contentState.endsAt = now + Math.round(Number(minutes.value) * 60);
      body.staleDate = contentState.endsAt; // the clock turns stale when it runs out
    }
    return body;
  }

  async function act(what, method, path, body) {
    said.textContent = `${what}…`;
    try {
      const { status, json } = await phone.call(method, path, body);
      said.textContent = status === 200 ? `${what}: ${json.verdict ?? 'done'}${json.because ? ` (${json.because})` : ''}`
        : `${what}: ${status} ${json?.reason ?? ''}`;
    } catch (error) {
      said.textContent = `${what}: ${error.message}`;
    }
  }

  form.addEventListener('submit', (event) => {
    event.preventDefault();
    act(`start ${kind.value}`, 'POST', '/app/activities', startBody());
  });

  // The content state of a clock paused now, or running again from now on, its dates moved by the pause.
  function paused(state, now) {
    return { ...state, runState: 'paused', pausedAt: now };
  }
  function resumed(state, now) {
    const moved = now - (state.pausedAt ?? now);
    const next = { ...state, runState: 'running', startedAt: state.startedAt + moved };
    delete next.pausedAt;
    if (typeof state.endsAt === 'number') next.endsAt = state.endsAt + moved;
    return next;
  }

  function button(label, action) {
    const element = document.createElement('button');
    element.type = 'button';
    element.textContent = label;
    element.addEventListener('click', action);
    return element;
  }

  const dismissals = new Map(); // the dismissal chosen for each activity, kept across redraws
  function item(activity) {
    const li = document.createElement('li');
    li.dataset.activity = activity.id;
    li.dataset.state = activity.state;
    const state = activity.contentState ?? {};
    const recording = activity.attributesType === 'RecordingActivityAttributes';
    const name = document.createElement('strong');
    name.textContent = recording ? activity.attributes.noteName : `${state.title} (${state.mode})`;
    const badge = document.createElement('span');
    badge.className = 'badge';
    badge.textContent = activity.isStale && activity.state !== 'stale' ? `${activity.state}, stale` : activity.state;
    const phase = document.createElement('span');
    phase.className = 'phase';
    phase.textContent = recording ? state.phase : state.runState;
    const id = document.createElement('code');
    id.className = 'id';
    id.textContent = activity.id;
    li.append(name, ' ', badge, ' ', phase, ' ', id);
    if (activity.pushToken) {
      const token = document.createElement('code');
      token.className = 'token';
      token.title = 'its update token';
      token.textContent = activity.pushToken;
      li.append(' ', token);
    }
    if (activity.endedAt !== undefined && activity.endedAt !== null) return li;
    const actions = document.createElement('span');
    actions.className = 'actions';
    const path = `/app/activities/${activity.id}`;
    if (recording && state.phase === 'recording') {
      actions.append(button('Stop', () => act('Stop', 'POST', `${path}/tap`)));
    } else if (!recording && state.runState === 'running') {
      actions.append(button('Pause', () => act('pause', 'POST', `${path}/update`,
        { contentState: paused(state, Math.floor(phone.now())) })));
    } else if (!recording && state.runState === 'paused') {
      actions.append(button('Resume', () => {
        const next = resumed(state, Math.floor(phone.now()));
        const body = { contentState: next };
        if (typeof next.endsAt === 'number') body.staleDate = next.endsAt;
        act('resume', 'POST', `${path}/update`, body);
      }));
    }
    const dismissal = document.createElement('select');
    dismissal.setAttribute('aria-label', 'dismissal');
    dismissal.add(new Option('dismissed later', 'default'));
    dismissal.add(new Option('dismissed now', 'immediate'));
    dismissal.value = dismissals.get(activity.id) ?? 'default';
    dismissal.addEventListener('change', () => dismissals.set(activity.id, dismissal.value));
    actions.append(button('End', () => act('end', 'POST', `${path}/end`, { dismissalPolicy: dismissal.value })),
      dismissal);
    li.append(' ', actions);
    return li;
  }

  phone.onPictures((pictures) => {
    const shown = pictures.activities.filter((activity) => activity.state !== 'dismissed');
    list.replaceChildren(...shown.reverse().map(item));
    const dismissed = pictures.activities.length - shown.length;
    gone.textContent = dismissed ? `${dismissed} dismissed` : '';
  });
});
