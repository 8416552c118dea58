#pragma once

// Every process-wide object of the program back to its state before the start: the windows, the
// connections, the logged-in user, the settings and their folder, the installation values, the
// service object, the current document, the document tree and the job-order planning. A new
// process-wide object joins with one line in Programma.cpp.
void ReimpostaProgramma();

// The first member of a test's surroundings: the program starts afresh before the surroundings open
// their database.
struct ProgrammaAzzerato
{
    ProgrammaAzzerato() { ReimpostaProgramma(); }
};
