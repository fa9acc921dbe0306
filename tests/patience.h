// How long a test waits for a state before it gives up. A machine that other
// work keeps busy may take many times longer over a step than a quiet one,
// so this is far beyond what any step takes; a test that passes never waits
// it out, only one that fails does.
#pragma once

const int patienceMs = 60000;
