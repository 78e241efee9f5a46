'use strict';
// The contents at the top of the page: open on a wide screen, folded on a phone, where its single column
// would push the first sections (the timelines) a screen down. Its summary opens it again.
gallery.module('contents', () => {
  const contents = document.querySelector('nav.contents details');
  if (contents && window.matchMedia('(max-width: 600px)').matches) contents.open = false;
});
