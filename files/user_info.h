// User information of the installation, written at the head of every data and transfer file.
#pragma once
