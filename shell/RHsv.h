#pragma once
// Colours as hue, saturation and value, for the picture filters and the title and credit
// colours. Everything in doubles; hue in degrees, the rest 0 to 1.

class cRHsv
{
public:
    double m_Hue;
    double m_Saturation;
    double m_Value;

    void Set(double hue, double saturation, double value)
    {
        m_Hue = hue;
        m_Saturation = saturation;
        m_Value = value;
    }
};

// A grey has no hue: s = 0 and h = −1. Otherwise h is in 0..360.
void RShellRgbToHsv(double r, double g, double b, double& h, double& s, double& v);

// The sector floor(h / 60) picks the channel order. Sector 6 (h = 360 up to 420) is
// sector 0, so hue 360 is red like hue 0; any other sector outside 0..5 is read as sector 5.
void RShellHsvToRgb(double& r, double& g, double& b, double h, double s, double v);
