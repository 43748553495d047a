// Every component is a QObject; handlers receive the sender as a TObject.
#pragma once

#include <QObject>

using TObject = QObject;
