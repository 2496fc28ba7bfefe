#pragma once
// This library's side of the database core's layout extensions: the reader of a layout's fields
// (on the layout class) and the plain plot-settings setters (on the plot-settings class, so that
// layouts answer too). The database-neutral layout extensions of the core are attached to the
// layout class along with them.

// Attaches the extensions to the layout and plot-settings class records. Without the core's
// extension classes (the database core module not started) nothing is attached. 255 "Not
// initialized yet" when the layout or plot-settings class is not registered.
void vyDbLayoutsAttachPEs();
// Takes them off again; classes that are gone are passed over.
void vyDbLayoutsDetachPEs();
