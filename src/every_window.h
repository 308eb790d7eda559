// Every window of the program, above all the subsystems that make them.
#pragma once

// Registers the menu items and commands of every subsystem's windows, once at start-up.
void installWindows();
