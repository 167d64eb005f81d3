#pragma once

// The base of the wizard's test classes: a fresh WizardFixture, `f`, around every test function.

#include "WizardFixture.h"

#include <QObject>

#include <optional>

class WizardTestCase : public QObject {
    Q_OBJECT

protected:
    std::optional<WizardFixture> f;

private slots:
    void init() { f.emplace(); }
    void cleanup() { f.reset(); }
};
