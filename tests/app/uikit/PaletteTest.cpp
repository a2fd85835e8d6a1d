/*
 * Reads colours from the one shared SystemColorManager and checks them against fixed values,
 * against each other where two names give one colour, and for their alpha. It then swaps the
 * application palette for a light and a dark one: isDarkMode() has to follow, mainColor() has to
 * stay. That palette is shared by the whole process, so the saved one is put back at the end.
 */
#include "uikit/SystemColorManager.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPalette>

TEST(SystemColorManager, NamedColoursAndTheirAliases)
{
    const SystemColorManager& p = SystemColorManager::systemColorManager();
    EXPECT_EQ(&p, &SystemColorManager::systemColorManager());
    QColor accent = p.mainColor();
    // accent is a copy, so the manager's colour must stay opaque; the comparison below includes
    // alpha.
    accent.setAlphaF(0.2f);
    EXPECT_EQ(p.mainColor(), QColor(0xC0, 0x4C, 0xF8));
    EXPECT_EQ(p.trackVideoLine(), p.mainColor());
    EXPECT_EQ(p.backgroundColor4(), QColor(148, 76, 248));
    EXPECT_EQ(p.lineColor3(), p.backgroundColor4());
    EXPECT_EQ(p.trackStickerBG(), p.trackEffectBG());
    EXPECT_EQ(p.trackBG2(), p.viewBG());
    EXPECT_EQ(p.timelineBG(), p.trackTimeline());
    EXPECT_EQ(p.trackSpeedBG(), p.backgroundColor9());
    EXPECT_EQ(p.backgroundColor9().rgb(), QColor(Qt::black).rgb());
    EXPECT_NEAR(p.backgroundColor9().alphaF(), 0.7, 0.01);
    EXPECT_EQ(p.trackMosaicBG().rgb(), QColor(0xFF, 0x4A, 0x68).rgb());
    EXPECT_NEAR(p.trackMosaicBG().alphaF(), 0.3, 0.01);
    EXPECT_EQ(p.trackSpecialFilterBG(), QColor(61, 57, 109));
    EXPECT_NEAR(p.exportNormalColor().alphaF(), 0.6, 0.01);
    EXPECT_EQ(p.lineColor14(), QColor(0x69, 0x66, 0x77));

    // The appearance is a query only: a light palette says so, the colours stay.
    const QPalette saved = QGuiApplication::palette();
    QPalette light = saved;
    light.setColor(QPalette::Window, QColor(240, 240, 240));
    QGuiApplication::setPalette(light);
    EXPECT_FALSE(p.isDarkMode());
    QPalette dark = saved;
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QGuiApplication::setPalette(dark);
    EXPECT_TRUE(p.isDarkMode());
    EXPECT_EQ(p.mainColor(), QColor(0xC0, 0x4C, 0xF8));
    QGuiApplication::setPalette(saved);
}
