#pragma once
// The times of a player's progress bar, in seconds, and their places on its
// scrubber (0 to 1): the current time, kept within 0 and the duration, the
// in and out marks, and the duration, never negative. A bar of no length
// places every time at its empty value (0; 1 for the out mark). Times that
// are not numbers count as 0. The engine's and the application's progress
// views keep their times here.

namespace ui {

class ProgressTimes {
public:
    double currentTime() const { return m_currentTime; }
    double duration() const { return m_duration; }
    double inTime() const { return m_inTime; }
    double outTime() const { return m_outTime; }
    void setCurrentTime(double time);
    // Pulls the current time back within the new duration.
    void setDuration(double duration);
    void setInTime(double time);
    void setOutTime(double time);

    float currentValue() const { return valueForTime(m_currentTime, 0); }
    float inValue() const { return valueForTime(m_inTime, 0); }
    float outValue() const { return valueForTime(m_outTime, 1.0f); }
    // The time of a place on the scrubber.
    double timeForValue(double value) const { return m_duration * value; }

private:
    float valueForTime(double time, float whenEmpty) const;

    double m_currentTime = 0;
    double m_duration = 0;
    double m_inTime = 0;
    double m_outTime = 0;
};

} // namespace ui
