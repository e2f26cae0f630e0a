/*
 * Ties the person editor to the director descriptor, adding no behaviour.
 */
#include "people/Registi.h"

TfrmRegisti::TfrmRegisti(QWidget* parent) : people::PersonEditor(people::directorDescriptor(), parent) {}
