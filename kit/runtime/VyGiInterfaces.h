#pragma once
// Registration of the class records of the drawing interfaces: the context, draw contexts,
// geometry sinks, drawable, traits, viewport, graphics cache node and overrules. Each class also
// has its own rxInit/rxUninit; these two do the whole group in parent-first order.
void vyrxInitGiClasses();
// Init fails with 313 at the first record that exists (and takes back the ones it made); uninit
// removes the records children first and fails with 255 at the first one that is missing.
void vyrxUninitGiClasses();
