'use strict';
// The phone page's core, built on the gallery's (host/page/gallery/page.js), whose clock for the page's one
// section keeps the pictures' timer texts ticking (timers.js). The server keeps the phone's time and draws
// its pictures; the page follows its event stream (GET /page/events, for the display chosen):
// - phone.data: what the server wrote into the page: { phone: STATE/phone.json's document, environment,
//   choices }.
// - phone.environment() / phone.setEnvironment(environment): the display the pictures are drawn for
//   ({ device, appearance, luminanceReduced, textSize, layoutDirection }), kept in the page's address
//   (#device=430&appearance=light); setting it follows the stream of that display instead.
// - phone.now(): the phone's clock in seconds since 2001-01-01, as the server last told it, running.
// - phone.onPictures(listener): listener(pictures) with the pictures of each change (screen_pictures.h).
// - phone.onChange(listener): listener(change) with each change of the phone's feed; on (re)connecting,
//   listener(null), then the changes the server kept from before.
// - phone.onConnection(listener): listener(state) with 'connecting', 'live' or 'reconnecting'.
// - phone.onProblem(listener): listener(message or null) when the pictures cannot be drawn, or again can.
// - phone.call(method, path, body): an app call (GET, or POST with a JSON body); resolves { status, json }.
const phone = (() => {
  const data = gallery.data;
  const section = gallery.sections[0];
  const listeners = { pictures: [], change: [], connection: [], problem: [] };
  const tell = (kind, value) => {
    for (const listener of listeners[kind]) {
      try {
        listener(value);
      } catch (error) {
        reportError(error);
      }
    }
  };

  const fromAddress = Object.fromEntries([...new URLSearchParams(location.hash.slice(1))]
    .filter(([key]) => key in data.environment));
  let environment = { ...data.environment, ...fromAddress };
  let clock = { at: data.sections[0].renderedAt, since: performance.now() };
  const now = () => clock.at + (performance.now() - clock.since) / 1000;
  const query = (env) => new URLSearchParams(Object.entries(env).map(([k, v]) => [k, String(v)])).toString();

  // The faces the pictures name, as the server last wrote them (GET /fonts.css?v=N). A new version
  // replaces the one before once it has loaded, so that texts never lose their faces meanwhile.
  let fonts = null;
  function useFonts(version) {
    if (version === fonts || !version) return;
    fonts = version;
    const link = document.createElement('link');
    link.rel = 'stylesheet';
    link.className = 'faces';
    link.href = `/fonts.css?v=${version}`;
    link.addEventListener('load', () => {
      for (const old of document.querySelectorAll('link.faces')) if (old !== link) old.remove();
    });
    document.head.append(link);
  }

  let source = null;
  function connect() {
    source?.close();
    const mine = new EventSource(`/page/events?${query(environment)}`);
    source = mine;
    tell('connection', 'connecting');
    mine.addEventListener('open', () => tell('connection', 'live'));
    mine.addEventListener('error', () => {
      if (source === mine && mine.readyState !== EventSource.CLOSED) tell('connection', 'reconnecting');
      // A display the server refuses ends the stream: say why.
      if (mine.readyState === EventSource.CLOSED) tell('problem', 'the phone refused the display asked for');
    });
    mine.addEventListener('log', (event) => {
      tell('change', null);
      for (const entry of JSON.parse(event.data).entries) tell('change', entry);
    });
    mine.addEventListener('pictures', (event) => {
      const pictures = JSON.parse(event.data);
      clock = { at: pictures.now, since: performance.now() };
      useFonts(pictures.fonts);
      tell('pictures', pictures);
      tell('problem', null);
      gallery.setMoment(section, pictures.now, { running: true });
    });
    mine.addEventListener('problem', (event) => {
      tell('problem', `the pictures cannot be drawn: ${JSON.parse(event.data).reason}`);
    });
    mine.addEventListener('message', (event) => tell('change', JSON.parse(event.data)));
  }

  async function call(method, path, body) {
    const response = await fetch(path, {
      method,
      headers: body === undefined ? {} : { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    let json = null;
    try {
      json = await response.json();
    } catch {
      json = { reason: response.statusText };
    }
    return { status: response.status, json };
  }

  return {
    data,
    section,
    now,
    environment: () => ({ ...environment }),
    setEnvironment(next) {
      environment = { ...environment, ...next };
      history.replaceState(null, '', `#${query(environment)}`);
      connect();
    },
    onPictures: (listener) => listeners.pictures.push(listener),
    onChange: (listener) => listeners.change.push(listener),
    onConnection: (listener) => listeners.connection.push(listener),
    onProblem: (listener) => listeners.problem.push(listener),
    call,
    connect,
  };
})();

// Connects once every part of the page has started listening.
gallery.module('phone', () => setTimeout(() => phone.connect()));
