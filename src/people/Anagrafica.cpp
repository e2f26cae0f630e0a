/*
 * Hands the shared person editor the actor descriptor and adds nothing.
 */
#include "people/Anagrafica.h"

TfrmAnagrafica::TfrmAnagrafica(QWidget* parent) : people::PersonEditor(people::actorDescriptor(), parent) {}
