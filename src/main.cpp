// gridlevs: reads a grid file and draws it as a contour map.
int main() { return 0; }
