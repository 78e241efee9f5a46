'use strict';
// The display controls: device, appearance, Always-On, text size and direction. A change draws the
// pictures again for it (GET /pictures with the display in its query).
gallery.module('display', () => {
  const form = document.querySelector('form.display');
  const choices = phone.data.choices;
  const environment = phone.environment();

  function select(name, label, values) {
    const wrapper = document.createElement('label');
    wrapper.append(`${label} `);
    const element = document.createElement('select');
    element.name = name;
    for (const { value, label: text } of values) element.add(new Option(text, value));
    element.value = environment[name];
    wrapper.append(element);
    form.append(wrapper);
  }

  select('device', 'Device', choices.device.map((value) => ({ value, label: `${value}-pt phone` })));
  select('appearance', 'Appearance', [{ value: 'dark', label: 'dark' }, { value: 'light', label: 'light' }]);
  const alwaysOn = document.createElement('label');
  const box = document.createElement('input');
  box.type = 'checkbox';
  box.name = 'luminanceReduced';
  box.checked = String(environment.luminanceReduced) === 'true';
  alwaysOn.append(box, ' Always-On');
  form.append(alwaysOn);
  select('textSize', 'Text size', choices.textSize.map((value) => ({ value, label: value })));
  select('layoutDirection', 'Direction', [{ value: 'leftToRight', label: 'left to right' },
    { value: 'rightToLeft', label: 'right to left' }]);

  form.addEventListener('change', (event) => {
    const changed = event.target;
    phone.setEnvironment({ [changed.name]: changed.type === 'checkbox' ? changed.checked : changed.value });
  });
  form.addEventListener('submit', (event) => event.preventDefault());
});
