#pragma once
// What the header-variable setters share with their neighbours.

class VyDbDatabase;

// TILEMODE's change as a layout switch: makes the model-space layout (on) or the paper-space
// block's layout current through the layout manager, which stores the variable itself. False
// (nothing done) when the layouts library is absent, the drawing has no block table or the
// target block has no layout, and for the manager's own store during the switch: the setter
// then changes the variable as any other.
bool vyDbSwitchLayoutForTileMode(VyDbDatabase* database, bool on);
