// ui/core: what every part of the layer shares: the object, its event handlers,
// the errors the layer raises and the one-line form of an error.
//
// Every component is a QObject; handlers receive the sender as a TObject.
#pragma once

#include <QObject>

using TObject = QObject;
