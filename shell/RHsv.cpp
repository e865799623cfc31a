/*
 * Converts colours between red, green, blue and hue, saturation, value: one function takes the hue
 * from the largest channel, the other rebuilds the channels from the 60-degree sector the hue lies
 * in.
 */
#include "shell/RHsv.h"

#include <cmath>

void RShellRgbToHsv(double r, double g, double b, double& h, double& s, double& v)
{
    double max = fmax(r, fmax(g, b));
    double min = fmin(r, fmin(g, b));
    v = max;
    double delta = max - min;
    if (delta == 0.0)
    {
        s = 0.0;
        h = -1.0;
        return;
    }
    s = delta / max;
    if (r == max)
        h = (g - b) / delta;
    else if (g != max)
        h = 4.0 + (r - g) / delta;
    else
        h = 2.0 + (b - r) / delta;
    h *= 60.0;
    // Only the red branch can go below 0: (1, 0, 0.5) gives -0.5, so -30 degrees, which becomes
    // 330.
    if (h < 0.0)
        h += 360.0;
    else if (h > 360.0)
        h -= 360.0;
}

void RShellHsvToRgb(double& r, double& g, double& b, double h, double s, double v)
{
    // Returns before the hue is used, so the -1 that RShellRgbToHsv gives a grey has no effect.
    if (s == 0.0)
    {
        r = g = b = v;
        return;
    }
    double sector = h * (1.0 / 60.0);
    double i = floor(sector);
    double f = sector - i;
    // Hue is a circle: 360 is red again, as 0 is, and callers do hand in 360.
    if (i == 6.0)
        i = 0.0;
    double p = v * (1.0 - s);
    double q = v * (1.0 - s * f);
    double t = v * (1.0 - s * (1.0 - f));
    auto put = [&](double red, double green, double blue) {
        r = red;
        g = green;
        b = blue;
    };
    if (i == 0.0)
        put(v, t, p);
    else if (i == 1.0)
        put(q, v, p);
    else if (i == 2.0)
        put(p, v, t);
    else if (i == 3.0)
        put(p, q, v);
    else if (i == 4.0)
        put(t, p, v);
    else
        put(v, p, q);
}
