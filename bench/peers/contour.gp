# The same map drawn by gnuplot: contour lines of a grid at levels LOW, LOW + 2, ... HIGH into a
# 640 x 480 PNG. Usage: gnuplot -e "grid='G.txt'; low=L; high=H; out='G.png'" contour.gp
# (G.txt holds the grid's rows, bottom row first, values separated by blanks).
set terminal pngcairo size 640,480
set output out
set view map
unset surface
set contour base
set cntrparam levels incremental low, 2, high
unset key
unset clabel
splot grid matrix with lines lc rgb "blue"
