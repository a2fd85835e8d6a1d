#pragma once
// One kind of particle an emitter layer (or a particle of another cell)
// sends out: how many a second, how long they live, how fast and where they
// go, how they grow, spin and change colour, and the picture they show.
// Ranges vary a value evenly either side of it for each particle; speeds
// change a value by that much a second. A cell's own `emitterCells` are sent
// out by each of its particles, from where the particle is; their colour is
// multiplied by that particle's.

#include <QImage>
#include <QString>

#include <memory>
#include <vector>

struct VEEmitterCell {
    QString name;
    QImage contents; // null: the particles draw nothing

    // Colour the picture is multiplied by, 0...1 each.
    float red = 1, green = 1, blue = 1, alpha = 1;
    float redRange = 0, greenRange = 0, blueRange = 0, alphaRange = 0;
    float redSpeed = 0, greenSpeed = 0, blueSpeed = 0, alphaSpeed = 0;

    float birthRate = 0;      // particles a second
    float lifetime = 0;       // seconds
    float lifetimeRange = 0;
    float velocity = 0;       // points a second
    float velocityRange = 0;
    float xAcceleration = 0;  // points a second squared, y up
    float yAcceleration = 0;
    float emissionLongitude = 0; // radians from the x axis
    float emissionRange = 0;     // full width of the cone the directions fill
    float scale = 1;
    float scaleRange = 0;
    float scaleSpeed = 0;
    float spin = 0;           // radians a second
    float spinRange = 0;
    float speed = 1;          // rate of the particle's own time

    std::vector<std::shared_ptr<VEEmitterCell>> emitterCells;

    void setColor(float r, float g, float b, float a)
    {
        red = r;
        green = g;
        blue = b;
        alpha = a;
    }
};

using VEEmitterCellPtr = std::shared_ptr<VEEmitterCell>;
