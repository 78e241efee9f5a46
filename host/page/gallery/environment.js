'use strict';
// The display-environment controls: device, appearance, layout direction and text size. Switching one
// redraws every picture from pictures the host drew beforehand.
//
// The page's data carries them as gallery.data.environments:
//   { base: { device, appearance, layoutDirection, textSize },      the environment of the pictures inline
//     axes: [{ name, label, values: [{ value, label }] }],          one control each
//     variants: { "axis=value": "<base64>" } }                      one per value other than the base's
// Each variant is the pictures with that one setting changed and the others as in the base: JSON
// { sections: [[svg, ...] | null, ...] } in the order of the sections and of their pictures, compressed
// with zlib and written in base64. Changing a setting sets the others back to the base's.
gallery.module('environment', (page) => {
  const environments = page.data.environments;
  if (!environments || !page.sections.some((section) => section.element)) return;

  const figures = (section) => [...section.element.querySelectorAll('.pictures > figure')];
  // The base pictures, to come back to.
  const base = page.sections.map((section) =>
    section.element ? figures(section).map((figure) => figure.querySelector('svg')?.outerHTML ?? null) : null);
  const decoded = new Map(); // variant key -> its pictures, once decoded

  async function picturesOf(key) {
    if (!key) return base;
    if (!decoded.has(key)) {
      const bytes = Uint8Array.from(atob(environments.variants[key]), (c) => c.charCodeAt(0));
      const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate'));
      decoded.set(key, JSON.parse(await new Response(stream).text()).sections);
    }
    return decoded.get(key);
  }

  function show(sections) {
    page.sections.forEach((section, index) => {
      const svgs = sections[index];
      if (!section.element || !svgs) return;
      figures(section).forEach((figure, i) => {
        const svg = figure.querySelector('svg');
        if (svg && typeof svgs[i] === 'string') svg.outerHTML = svgs[i];
      });
      page.refresh(section);
    });
  }

  const form = document.createElement('form');
  form.className = 'environment';
  form.setAttribute('aria-label', 'Display environment');
  const selects = new Map();
  for (const axis of environments.axes) {
    const label = document.createElement('label');
    label.append(`${axis.label} `);
    const select = document.createElement('select');
    select.name = axis.name;
    for (const { value, label: text } of axis.values) select.add(new Option(text ?? value, value));
    select.value = environments.base[axis.name];
    label.append(select);
    form.append(label);
    selects.set(axis.name, select);
  }
  const status = document.createElement('output');
  form.append(status);

  let shown = ''; // the key of the variant on the page; '' for the base
  let request = 0;
  form.addEventListener('change', async (event) => {
    const changed = event.target;
    for (const [name, select] of selects) if (select !== changed) select.value = environments.base[name];
    const key = changed.value === environments.base[changed.name] ? '' : `${changed.name}=${changed.value}`;
    if (key === shown) return;
    const mine = ++request;
    form.dataset.state = 'loading';
    try {
      const sections = await picturesOf(key);
      if (mine !== request) return;
      show(sections);
      shown = key;
      form.dataset.environment = key;
      status.textContent = '';
      form.dataset.state = 'shown';
    } catch (error) {
      form.dataset.state = 'error';
      status.textContent = `cannot show these pictures: ${error.message}`;
      throw error;
    }
  });
  form.dataset.state = 'shown';
  form.dataset.environment = '';
  document.querySelector('main').before(form);
});
